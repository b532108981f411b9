#include "core/file/LineReader.h"
#include "core/common/String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kel;

TEST( LineReader, EveryLineEndingEndsOneLine )
{
    struct Case_s
    {
        const char* text;
        std::vector<std::string> want;
    };
    const Case_s cases[] = {
        { "a\r\nb\rc\n\nd", { "a", "b", "c", "", "d" } },
        { "a\n", { "a" } }, // no empty line after a final terminator
        { "a\r\n\r\n", { "a", "" } },
        { "\r\r", { "", "" } }, // two lone CRs are two lines
        { "\n\r", { "", "" } }, // LF CR is two terminators
        { "", {} },
        { "only", { "only" } },
    };
    for ( const Case_s& c : cases )
    {
        const std::string before = c.text;
        LineReader_c reader( c.text );
        String_c line;
        std::vector<std::string> lines;
        while ( reader.ReadLine( line ) )
            lines.push_back( line.c_str() );
        EXPECT_EQ( lines, c.want ) << before;
        EXPECT_EQ( before, c.text ); // the text is left as it was
    }
}
