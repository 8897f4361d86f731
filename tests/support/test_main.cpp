// Entry of the console test binaries.
#include "test_support.h"

#include <wx/init.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer wx;
    initTestProcess();
    const int rc = RUN_ALL_TESTS();
    finishTestProcess();
    return rc;
}
