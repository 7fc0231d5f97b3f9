// The demo edition as a learner meets it: edition 10 in the pack where the demo's exercises take
// typed answers and are checked (Module1::MainDemo); otherwise the same program as quenda.
#include "app/RunEdition.h"
#include "core/Startup.h"

int main(int argc, char** argv)
{
    runEdition(argc, argv, Module1::MainDemo);
}
