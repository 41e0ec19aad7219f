/*
 * Passes the arguments, without the program name when argc is nonzero, to seqpruneMain.
 */
#include <string>
#include <vector>

#include "tools/seqprune/cli.h"

int main(int argc, char** argv)
{
    return seqpruneMain(std::vector<std::string>(argv + (argc > 0), argv + argc));
}
