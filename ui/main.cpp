#include "ui/Shell.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    korvex::AppShell shell;
    return shell.run();
}
