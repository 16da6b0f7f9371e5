// tessel-save: shows a player's saved data, for support and developers. It never changes the data.
#include <iostream>
#include <string>
#include <vector>

#include "save/SaveInspector.h"

int main(int argc, char** argv) {
    tools::SaveInspector inspector(std::cin, std::cout, std::cerr);
    return inspector.Run(std::vector<std::string>(argv, argv + argc));
}
