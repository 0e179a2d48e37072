/*
 * Parses the options, then either exits with the parser's code or runs the App.
 */
#include "app/App.h"

int main(int argc, char** argv) {
    Options options;
    if (auto exitCode = options.parse(argc, argv)) return *exitCode;
    App app(std::move(options));
    return app.run();
}
