// Quenda: starts as the running edition and lives in the events of its windows.
#include "app/RunEdition.h"
#include "core/Startup.h"

int main(int argc, char** argv)
{
    runEdition(argc, argv, Module1::Main);
}
