#include "cli/cli_app.h"

int main(int argc, char** argv) { return tallix::cli::RunCli(argc, argv); }
