#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    return RunProgram(new QApplication(argc, argv));
}
