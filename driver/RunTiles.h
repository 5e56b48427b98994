#pragma once

// The whole program: settings, database, mining and reporting. Returns the exit status:
// 0 after a normal run, 1 after a reported error, 2 after printing the usage text.
int RunTiles(int argc, char** argv);
