#pragma once
// The localisation database: per language a table from a text key to a wide text, loaded from a
// table file (LocTable.h). Keyed tables: column 0 is the key (UTF-8 of the raw cell) and language
// 0's text (the cell without quotes), columns 1 to 3 are ignored, column c from 4 on is language
// c - 3. Numbered tables: the key of each data line is its number from 0, column c is language c.
// A later line with the same key overwrites the texts it has cells for. The first database that
// scripts create is the main one, read by the engine's own text lookup. Main thread only.

#include "core/support/StrongHandle.h"
#include "core/support/StrongHandledObject.h"
#include "script/text/LocTable.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class Loc_DB : public common::StrongHandledObject<Loc_DB, true, false>
{
public:
    // Reads "/datacom/" + name; false when the file does not open (the database stays empty).
    bool load( const std::string& name, bool numbered );
    // Reads a table file's bytes.
    void loadTable( const unsigned char* bytes, size_t size, bool numbered );

    // The text; "LANG OUT OF RANGE" for a language outside the table, "MISSING:" + key for a key
    // the language lacks.
    std::wstring getText( int language, const std::string& key ) const;
    bool existsText( int language, const std::string& key ) const;
    // Keys of the language; 0 outside the table.
    int keyCount( int language ) const;
    int languageCount() const { return int( m_languages.size() ); }

    // The main database, null before the first is made.
    static common::StrongHandle<Loc_DB> GetMainDB();
    // Makes database the main one when there is none yet; true when it did.
    static bool OfferMainDB( const common::StrongHandle<Loc_DB>& database );
    // Drops the main database (at exit).
    static void ReleaseMainDB();

private:
    // Files the rows' cells, which are moved out.
    void addRows( std::vector<lumo2d::LocTableRow> rows, bool numbered );
    const std::map<std::string, std::wstring>* language( int language ) const;

    std::vector<std::map<std::string, std::wstring>> m_languages;
};

// Rows of cells of a table file, quotes removed; no keys or columns.
class TextCellLoader
{
public:
    // Appends one row per data line of the file at path (opened as it is); false when it does not
    // open or is empty.
    bool load( const std::string& path );
    void clear() { lines.clear(); }

    std::vector<std::vector<std::wstring>> lines;
};

// Widens narrow text (WideText.h).
std::wstring string_to_wstring( const std::string& text );
