/*
 * Runs the path functions over one table of strings, then tries the functions that edit a suffix.
 * Suffixes are cut at the last dot of the whole path, even one in a folder name, while folder and
 * file are split at the last separator of either kind.
 */
#include "core/support/FilePath.h"

#include <gtest/gtest.h>

namespace
{

struct PathCase_s
{
    const char* path;
    const char* extension;  // GetFileExtension
    const char* lessSuffix; // GetPathLessSuffix
    int lastSlash;          // LastSlash
    const char* dir;        // GetPathLessFilename and GetPathDir
    const char* file;       // GetFileLessPath
    const char* base;       // GetBasename with '.'
};

// In "dir.d/file" the last dot is at 3 but the name starts at 6, so the base is empty although the
// file part is "file".
const PathCase_s kPathCases[] = {
    { "", "", "", -1, "", "", "" },
    { "readme", "readme", "readme", -1, "", "readme", "readme" }, // no dot: all extension
    { "a.tar.gz", ".gz", "a.tar", -1, "", "a.tar.gz", "a.tar" },  // last dot wins
    { "data/img.png", ".png", "data/img", 4, "data", "img.png", "img" },
    { "c:\\x/y\\z.txt", ".txt", "c:\\x/y\\z", 6, "c:\\x/y", "z.txt", "z" }, // later of either separator
    { "dir.d/file", ".d/file", "dir", 5, "dir.d", "file", "" },             // dot only in the folder
    { "dir/", "dir/", "dir/", 3, "dir", "", "" },                           // ends in a separator
    { "/.hidden", ".hidden", "/", 0, "", ".hidden", "" },                   // character first in the name
};

TEST( FilePath, FunctionTable )
{
    for ( const PathCase_s& c : kPathCases )
    {
        // Names the path in a failure message, since all rows share the same checks.
        SCOPED_TRACE( c.path );
        EXPECT_EQ( common::GetFileExtension( c.path ), c.extension );
        EXPECT_EQ( common::GetPathLessSuffix( c.path ), c.lessSuffix );
        EXPECT_EQ( common::LastSlash( c.path ), c.lastSlash );
        EXPECT_EQ( common::GetPathLessFilename( c.path ), c.dir );
        EXPECT_EQ( common::GetPathDir( c.path ), c.dir );
        EXPECT_EQ( common::GetFileLessPath( c.path ), c.file );
        EXPECT_EQ( common::GetBasename( c.path, '.' ), c.base );
    }
}

TEST( FilePath, SuffixEdits )
{
    EXPECT_EQ( common::ReplaceExtension( "a/b.png", ".tga" ), "a/b.tga" );
    // Without a dot the new extension is appended, even though GetFileExtension returns the whole
    // of such a name.
    EXPECT_EQ( common::ReplaceExtension( "b", ".tga" ), "b.tga" );
    EXPECT_EQ( common::AddSuffix( "a/b.png", "_hi" ), "a/b_hi.png" );
    EXPECT_EQ( common::AddSuffix( "b", "_hi" ), "b_hi" );
    // Only the last delimiter cuts, so "_final" goes and "_v2" stays.
    EXPECT_EQ( common::GetBasename( "x/name_v2_final", '_' ), "name_v2" );
}

} // namespace
