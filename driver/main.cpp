/*
 * Passes the command line to RunTiles, whose result becomes the exit status.
 */
#include "driver/RunTiles.h"

int main(int argc, char** argv) { return RunTiles(argc, argv); }
