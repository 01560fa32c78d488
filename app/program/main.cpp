// ZwTray: the tray program.
#include "ZwTrayMain.h"

int main(int argc, char **argv)
{
    return ZwTrayMain(argc, argv);
}
