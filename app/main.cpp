/*
 * Copies the arguments, program name first, into strings and returns kestruneMain's result.
 */
#include <string>
#include <vector>

#include "app/startup.h"

int main(int argc, char** argv)
{
    return kestruneMain(std::vector<std::string>(argv, argv + argc));
}
