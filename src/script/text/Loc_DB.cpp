/*
 * Holds a localisation table in a few flat arrays and answers lookups by binary search. Both load
 * and loadTable run fill, which decodes the cells into shared text buffers and records spans into
 * them, then index, which sorts the keys and replaces line numbers by key ranks. That order is
 * required, because find expects each language's entries in ascending key order. Numbered tables
 * need no sorting, as their line numbers are the keys. TextCellLoader stands apart and keeps its
 * cells as separate strings.
 */
#include "script/text/Loc_DB.h"

#include "core/framework/DataPath.h"
#include "core/framework/FileBuffer.h"
#include "core/framework/NimbusIoFile.h"
#include "script/text/LocTable.h"
#include "script/text/WideText.h"

#include <algorithm>

namespace
{
// Holds a strong count of its own, so the main database outlives the script object that brought it
// until ReleaseMainDB.
common::StrongHandle<Loc_DB> s_mainDB;

constexpr size_t kNoLanguage = size_t( -1 );

// The language of a column: keyed tables skip columns 1 to 3.
size_t LanguageOf( size_t column, bool numbered )
{
    // Column 0 is both the key and the text of language 0 in a keyed table, so column 4 is
    // language 1 and column 5 language 2.
    if ( numbered || column == 0 )
        return column;
    return column <= 3 ? kNoLanguage : column - 3;
}

// The cells of the languages below maxLanguages, in file order: key( key ) at the start of each
// data line of a keyed table, text( language, cell ) for each cell kept. False when cells of
// later languages were dropped.
template <typename KeyVisitor, typename TextVisitor>
bool VisitCells( const lumo2d::LocTableCells& table, bool numbered, size_t maxLanguages, KeyVisitor key,
                 TextVisitor text )
{
    // Walks a copy, so the caller's table keeps its position and can be visited again.
    lumo2d::LocTableCells cells = table;
    bool whole = true;
    std::wstring keyCell;
    for ( lumo2d::LocCell cell; cells.next( cell ); )
    {
        if ( cell.column == 0 && !numbered )
        {
            keyCell.clear();
            // A unit takes two bytes and a surrogate pair joins into one character, so this is an
            // upper bound.
            keyCell.reserve( ( cell.end - cell.begin ) / 2 );
            cells.append( cell, keyCell );
            // The key keeps its quotes, if it has them, although the same cell loses them as the
            // text of language 0.
            key( lumo2d::Narrow( keyCell ) );
        }
        const size_t language = LanguageOf( cell.column, numbered );
        if ( language == kNoLanguage )
            continue;
        if ( language >= maxLanguages )
            whole = false;
        else
            text( language, cell );
    }
    return whole;
}
} // namespace

Loc_DB::LoadResult Loc_DB::load( const std::string& name, bool numbered )
{
    std::vector<Span_s> lineKeys;
    bool whole = true;
    {
        // The file's bytes go before the keys are sorted.
        std::vector<char> bytes;
        if ( !nimbus_io::ReadWholeFile( ( framework::DataPathCommonPrefix() + name ).c_str(), bytes ) )
            return LoadResult::kNotOpened;
        whole = fill( reinterpret_cast<const unsigned char*>( bytes.data() ), bytes.size(), numbered,
                      kMaxLanguages, lineKeys );
    }
    index( std::move( lineKeys ) );
    return whole ? LoadResult::kRead : LoadResult::kLanguagesCut;
}

bool Loc_DB::loadTable( const unsigned char* bytes, size_t size, bool numbered, size_t maxLanguages )
{
    std::vector<Span_s> lineKeys;
    const bool whole = fill( bytes, size, numbered, maxLanguages, lineKeys );
    index( std::move( lineKeys ) );
    return whole;
}

bool Loc_DB::fill( const unsigned char* bytes, size_t size, bool numbered, size_t maxLanguages,
                   std::vector<Span_s>& lineKeys )
{
    // Set before the size check, because index and keyIndex read it even when the table is too
    // large and stays empty.
    m_numbered = numbered;
    // Spans count in 32 bits: a table of at most 2^30 bytes has 2^29 units, whose keys take at
    // most 3 bytes each.
    if ( size > size_t( common::kMaxWholeFileBytes ) )
        return true;
    const lumo2d::LocTableCells table( bytes, size, m_numbered );

    // A first pass counts what each array will hold, so that none grows past it.
    std::vector<size_t> entryCounts;
    size_t textUnits = 0;
    size_t keyBytes = 0;
    VisitCells(
        table, m_numbered, maxLanguages, [&]( const std::string& key ) { keyBytes += key.size(); },
        [&]( size_t language, const lumo2d::LocCell& cell )
        {
            if ( entryCounts.size() <= language )
                entryCounts.resize( language + 1 );
            ++entryCounts[language];
            // Counts units with their quotes, so the reserved space can exceed the characters
            // stored but not fall short.
            textUnits += ( cell.end - cell.begin ) / 2;
            // Rows count from 0. Column 0 belongs to language 0, so even a line with a single cell
            // is counted unless maxLanguages is 0.
            m_lineCount = std::max( m_lineCount, cell.row + 1 );
        } );
    m_keyText.reserve( keyBytes );
    lineKeys.reserve( m_numbered ? 0 : m_lineCount );
    m_texts.reserve( textUnits );
    m_languages.resize( entryCounts.size() );
    for ( size_t language = 0; language < entryCounts.size(); ++language )
        m_languages[language].reserve( entryCounts[language] );

    return VisitCells(
        table, m_numbered, maxLanguages,
        [&]( const std::string& key )
        {
            // lineKeys[n] must be the key of data line n, since index uses an entry's line number
            // as the subscript.
            lineKeys.push_back( { uint32_t( m_keyText.size() ), uint32_t( key.size() ) } );
            m_keyText += key;
        },
        [&]( size_t language, const lumo2d::LocCell& cell )
        {
            const size_t at = m_texts.size();
            table.append( cell, m_texts );
            Span_s text{ uint32_t( at ), uint32_t( m_texts.size() - at ) };
            // The quotes stay in m_texts and only the span shrinks: a quoted Hi stored at 10 with
            // length 4 becomes at 11, length 2.
            if ( lumo2d::IsQuoted( std::wstring_view( m_texts ).substr( at ) ) )
                text = { text.at + 1, text.length - 2 };
            // The key field holds the line number until index puts the rank in its place; in a
            // numbered table it stays.
            m_languages[language].push_back( { uint32_t( cell.row ), text } );
        } );
}

void Loc_DB::index( std::vector<Span_s> lineKeys )
{
    if ( m_numbered )
        return; // each line is its own key, and the entries are in line order already
    // rank[line] is the position of the line's key among the distinct sorted keys. Lines keyed B,
    // A, B give the keys A, B and the ranks 1, 0, 1.
    std::vector<uint32_t> rank( lineKeys.size() );
    {
        std::vector<uint32_t> order( lineKeys.size() );
        for ( size_t line = 0; line < order.size(); ++line )
            order[line] = uint32_t( line );
        // Equal keys may end up in any order here, as they share one rank; the line number decides
        // between them later.
        std::sort( order.begin(), order.end(),
                   [&]( uint32_t a, uint32_t b ) { return keyAt( lineKeys[a] ) < keyAt( lineKeys[b] ); } );
        const auto isNewKey = [&]( size_t i )
        { return i == 0 || keyAt( lineKeys[order[i]] ) != keyAt( lineKeys[order[i - 1]] ); };
        size_t keyCount = 0;
        for ( size_t i = 0; i < order.size(); ++i )
            keyCount += isNewKey( i ) ? 1 : 0;
        m_keys.reserve( keyCount );
        for ( size_t i = 0; i < order.size(); ++i )
        {
            // Pushing before the rank is taken makes size() - 1 the current key's rank, for its
            // first line and its repeats alike.
            if ( isNewKey( i ) )
                m_keys.push_back( lineKeys[order[i]] );
            rank[order[i]] = uint32_t( m_keys.size() - 1 );
        }
    }
    // Frees the spans of the lines before the entries are sorted; m_keys and rank hold all that is
    // still needed.
    lineKeys = std::vector<Span_s>();
    // Each language's entries by key, then by line; the last of a key stays, under its rank.
    for ( std::vector<Entry_s>& entries : m_languages )
    {
        std::sort( entries.begin(), entries.end(),
                   [&]( const Entry_s& a, const Entry_s& b )
                   { return rank[a.key] < rank[b.key] || ( rank[a.key] == rank[b.key] && a.key < b.key ); } );
        size_t kept = 0;
        for ( size_t i = 0; i < entries.size(); ++i )
        {
            if ( i + 1 < entries.size() && rank[entries[i + 1].key] == rank[entries[i].key] )
                continue;
            // kept never passes i, so the entries still to be read have their line numbers, which
            // rank needs as subscripts.
            entries[kept++] = { rank[entries[i].key], entries[i].text };
        }
        entries.resize( kept );
    }
}

int64_t Loc_DB::keyIndex( std::string_view key ) const
{
    if ( !m_numbered )
    {
        // The comparison must order keys as the sort in index does, or the search would miss keys
        // that are present.
        const auto found =
            std::lower_bound( m_keys.begin(), m_keys.end(), key,
                              [&]( const Span_s& span, std::string_view k ) { return keyAt( span ) < k; } );
        return found != m_keys.end() && keyAt( *found ) == key ? found - m_keys.begin() : -1;
    }
    // A line's key is its number as "%i" writes it: digits without a leading zero.
    if ( key.empty() || key.size() > 10 || ( key[0] == '0' && key.size() > 1 ) )
        return -1;
    // Ten digits can reach 9999999999, which does not fit 32 bits. For "12" the sum runs 1, then 1
    // * 10 + 2 = 12.
    int64_t line = 0;
    for ( const char digit : key )
    {
        if ( digit < '0' || digit > '9' )
            return -1;
        line = line * 10 + ( digit - '0' );
    }
    return line < int64_t( m_lineCount ) ? line : -1;
}

// The language must have passed hasLanguage, because it is used as a subscript without a check.
const Loc_DB::Entry_s* Loc_DB::find( int language, const std::string& key ) const
{
    const int64_t index = keyIndex( key );
    if ( index < 0 )
        return nullptr;
    const std::vector<Entry_s>& entries = m_languages[size_t( language )];
    const auto found = std::lower_bound( entries.begin(), entries.end(), uint32_t( index ),
                                         []( const Entry_s& entry, uint32_t k ) { return entry.key < k; } );
    // A key of the table can lack an entry in this language, when its line has too few cells;
    // lower_bound then stops at a later key or the end.
    return found != entries.end() && found->key == uint32_t( index ) ? &*found : nullptr;
}

bool Loc_DB::hasLanguage( int language ) const
{
    return language >= 0 && size_t( language ) < m_languages.size();
}

// Answers with a placeholder when nothing is found, "MISSING:OK" for the key "OK"; existsText
// tells the two cases apart.
std::wstring Loc_DB::getText( int language, const std::string& key ) const
{
    if ( !hasLanguage( language ) )
        return L"LANG OUT OF RANGE";
    const Entry_s* entry = find( language, key );
    return entry != nullptr ? m_texts.substr( entry->text.at, entry->text.length )
                            : L"MISSING:" + string_to_wstring( key );
}

bool Loc_DB::existsText( int language, const std::string& key ) const
{
    return hasLanguage( language ) && find( language, key ) != nullptr;
}

int Loc_DB::keyCount( int language ) const
{
    // index leaves one entry per distinct key, so repeated keys count once.
    return hasLanguage( language ) ? int( m_languages[size_t( language )].size() ) : 0;
}

common::StrongHandle<Loc_DB> Loc_DB::GetMainDB()
{
    return s_mainDB;
}

bool Loc_DB::OfferMainDB( const common::StrongHandle<Loc_DB>& database )
{
    // The first offer wins, and the place opens again only after ReleaseMainDB.
    if ( s_mainDB )
        return false;
    s_mainDB = database;
    return true;
}

void Loc_DB::ReleaseMainDB()
{
    s_mainDB = common::StrongHandle<Loc_DB>();
}

bool TextCellLoader::load( const std::string& path )
{
    std::vector<char> bytes;
    // Fewer than two bytes cannot hold a single unit, so such a file counts as not loaded and
    // lines stays as it was.
    if ( !nimbus_io::ReadWholeFile( path.c_str(), bytes ) || bytes.size() < 2 )
        return false;
    const auto* units = reinterpret_cast<const unsigned char*>( bytes.data() );
    for ( lumo2d::LocTableRow& row : lumo2d::ReadLocTable( units, bytes.size(), false ) )
    {
        for ( std::wstring& cell : row )
            cell = lumo2d::StripQuotes( std::move( cell ) );
        // Appends, so a second load adds its lines after those of the first.
        lines.push_back( std::move( row ) );
    }
    return true;
}

std::wstring string_to_wstring( const std::string& text )
{
    return lumo2d::Widen( text );
}
