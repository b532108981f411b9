#pragma once
// The localisation database: per language a table from a text key to a wide text, loaded from a
// table file (LocTable.h). Keyed tables: column 0 is the key (UTF-8 of the raw cell) and language
// 0's text (the cell without quotes), columns 1 to 3 are ignored, column c from 4 on is language
// c - 3. Numbered tables: the key of each data line is its number from 0, column c is language c.
// A later line with the same key overwrites the texts it has cells for. The first database that
// scripts create is the main one, read by the engine's own text lookup. Main thread only.
// The texts and the keys sit in one pool each, found through sorted arrays of spans, so that
// reading a table holds less than 10 times its bytes, however its cells are cut.

#include "core/support/StrongHandle.h"
#include "core/support/StrongHandledObject.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Loc_DB : public common::StrongHandledObject<Loc_DB, true, false>
{
public:
    // More languages than any table has: the cells of later columns are dropped, which bounds
    // what a line of stray TABs costs.
    static constexpr size_t kMaxLanguages = 256;

    enum class LoadResult
    {
        kRead,
        kNotOpened,    // the database stays empty
        kLanguagesCut, // read, without the cells past kMaxLanguages languages
    };

    // Reads "/datacom/" + name into this new database.
    LoadResult load( const std::string& name, bool numbered );
    // Reads a table file's bytes (at most common::kMaxWholeFileBytes; more read as an empty
    // table) into this new database, keeping languages below maxLanguages; false when cells of
    // later ones were dropped.
    bool loadTable( const unsigned char* bytes, size_t size, bool numbered,
                    size_t maxLanguages = kMaxLanguages );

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
    // Characters of m_texts or bytes of m_keyText.
    struct Span_s
    {
        uint32_t at = 0;
        uint32_t length = 0;
    };
    // One text of a language.
    struct Entry_s
    {
        uint32_t key = 0; // the key's index (keyIndex)
        Span_s text;
    };
    static_assert( sizeof( Entry_s ) == 12 );

    // Files the cells' texts and keys; a keyed table's entries carry their line, and lineKeys
    // gets each line's key. False when cells were dropped.
    bool fill( const unsigned char* bytes, size_t size, bool numbered, size_t maxLanguages,
               std::vector<Span_s>& lineKeys );
    // Keyed tables: sorts the distinct keys into m_keys and each language's entries by key, the
    // last line's text winning.
    void index( std::vector<Span_s> lineKeys );
    // A keyed table's key rank in m_keys, a numbered table's line; -1 when no line has the key.
    int64_t keyIndex( std::string_view key ) const;
    bool hasLanguage( int language ) const;
    // The language's entry of the key, null when it has none; language must be in the table.
    const Entry_s* find( int language, const std::string& key ) const;
    std::string_view keyAt( const Span_s& span ) const { return { m_keyText.data() + span.at, span.length }; }

    bool m_numbered = false;
    size_t m_lineCount = 0;                        // data lines
    std::string m_keyText;                         // keyed: the lines' keys (UTF-8), one after another
    std::vector<Span_s> m_keys;                    // keyed: the distinct keys, in byte order
    std::wstring m_texts;                          // every text, one after another
    std::vector<std::vector<Entry_s>> m_languages; // each language's texts, by key index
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
