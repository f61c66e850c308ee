#include "fakes.h"

namespace korvex {
namespace {

TEST(OpeningText, IsFiveBoldRunsAquaThenWhite)
{
    RecordingSink log;
    entrancemsg(log);

    const std::vector<TLogRun> expected{
        {u"Welcome to Korvex 1.0\r\n\r\n", colors::aqua, true},
        {u"This program is an enchant simulator made by brannox\r\n", colors::white, true},
        {u"Status -> Check things like how many times you succeded and failed\r\n", colors::white,
         true},
        {u"Settings -> Change the enchant options like the rate, safe and max\r\n\r\n",
         colors::white, true},
        {u"Click on the Enchant button or you can just press ENTER/SPACEBAR\r\n\r\n", colors::white,
         true},
    };
    EXPECT_EQ(log.runs, expected);
    EXPECT_EQ(log.clears, 0);
}

} // namespace
} // namespace korvex
