/*
 * Passes the command line to RunApp, whose result becomes the process exit status.
 */
#include "platform/app/app.h"
int main(int argc, char** argv) { return eng::RunApp(argc, argv); }
