// Prints docs/scpi.md from the command table: qvscpi_doc > docs/scpi.md
#include "QvScpiCommands.h"

#include <iostream>

int main() {
    std::cout << QvScpiMarkdown();
    return 0;
}
