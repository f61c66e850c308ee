/*
 * Writes the welcome text as five bold runs, the first in aqua and the rest in white.
 */
#include "engine/log.h"

#include "korvex/version.h"

namespace korvex {

void entrancemsg(TLogSink& log)
{
    // KORVEX_VERSION_SHORT must be a string literal, as it is joined with its neighbours into one
    // UTF-16 literal.
    log.append_run({u"Welcome to Korvex " KORVEX_VERSION_SHORT "\r\n\r\n", colors::aqua, true});
    log.append_run(
        {u"This program is an enchant simulator made by brannox\r\n", colors::white, true});
    log.append_run({u"Status -> Check things like how many times you succeded and failed\r\n",
                    colors::white, true});
    log.append_run({u"Settings -> Change the enchant options like the rate, safe and max\r\n\r\n",
                    colors::white, true});
    log.append_run({u"Click on the Enchant button or you can just press ENTER/SPACEBAR\r\n\r\n",
                    colors::white, true});
}

} // namespace korvex
