#pragma once
// The program's command line: --help and --version answer and end; the
// toolkit's own command-line options are left for it (it takes them when the
// window system opens); anything else is a mistake the user hears about,
// never something silently ignored.
#include <optional>
#include <ostream>

// Answers --help (the usage) or --version (the program's version) on Out
// and gives the exit code 0 (1 when the version record cannot be read); an
// unknown argument, or a toolkit option without its value, prints a line
// naming it and the usage on Err and gives 2. Nothing when the program is to
// start its window.
//
// RestartedByUpdate: the restart helper started the program again after an
// update, with the arguments the update names ([application] appparam);
// the program reads none, so nothing is answered or refused and the window
// opens.
std::optional<int> AnswerInfoOptions(int argc, char** argv, std::ostream& Out, std::ostream& Err,
                                     bool RestartedByUpdate = false);
