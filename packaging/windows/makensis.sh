#!/bin/sh
# CPack's NSIS generator calls this instead of makensis: on Linux makensis
# builds 32-bit installers unless told the target, and Korvex is 64-bit.
exec makensis "-XTarget amd64-unicode" "$@"
