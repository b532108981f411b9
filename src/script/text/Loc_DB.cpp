#include "script/text/Loc_DB.h"

#include "core/framework/DataPath.h"
#include "core/framework/NimbusIoFile.h"
#include "script/text/LocTable.h"
#include "script/text/WideText.h"

namespace
{
common::StrongHandle<Loc_DB> s_mainDB;
} // namespace

bool Loc_DB::load( const std::string& name, bool numbered )
{
    std::vector<lumo2d::LocTableRow> rows;
    {
        // The file's bytes go before the texts are filed.
        std::vector<char> bytes;
        if ( !nimbus_io::ReadWholeFile( ( framework::DataPathCommonPrefix() + name ).c_str(), bytes ) )
            return false;
        rows = lumo2d::ReadLocTable( reinterpret_cast<const unsigned char*>( bytes.data() ), bytes.size(),
                                     numbered );
    }
    addRows( std::move( rows ), numbered );
    return true;
}

void Loc_DB::loadTable( const unsigned char* bytes, size_t size, bool numbered )
{
    addRows( lumo2d::ReadLocTable( bytes, size, numbered ), numbered );
}

void Loc_DB::addRows( std::vector<lumo2d::LocTableRow> rows, bool numbered )
{
    int lineNumber = 0;
    for ( lumo2d::LocTableRow& row : rows )
    {
        const std::string key = numbered ? std::to_string( lineNumber++ ) : lumo2d::Narrow( row[0] );
        for ( size_t column = 0; column < row.size(); ++column )
        {
            if ( !numbered && column >= 1 && column <= 3 )
                continue;
            const size_t index = numbered || column == 0 ? column : column - 3;
            if ( m_languages.size() <= index )
                m_languages.resize( index + 1 );
            m_languages[index][key] = lumo2d::StripQuotes( std::move( row[column] ) );
        }
    }
}

const std::map<std::string, std::wstring>* Loc_DB::language( int language ) const
{
    return language >= 0 && size_t( language ) < m_languages.size() ? &m_languages[size_t( language )]
                                                                    : nullptr;
}

std::wstring Loc_DB::getText( int language, const std::string& key ) const
{
    const auto* texts = this->language( language );
    if ( texts == nullptr )
        return L"LANG OUT OF RANGE";
    const auto found = texts->find( key );
    return found != texts->end() ? found->second : L"MISSING:" + string_to_wstring( key );
}

bool Loc_DB::existsText( int language, const std::string& key ) const
{
    const auto* texts = this->language( language );
    return texts != nullptr && texts->count( key ) != 0;
}

int Loc_DB::keyCount( int language ) const
{
    const auto* texts = this->language( language );
    return texts != nullptr ? int( texts->size() ) : 0;
}

common::StrongHandle<Loc_DB> Loc_DB::GetMainDB()
{
    return s_mainDB;
}

bool Loc_DB::OfferMainDB( const common::StrongHandle<Loc_DB>& database )
{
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
    if ( !nimbus_io::ReadWholeFile( path.c_str(), bytes ) || bytes.size() < 2 )
        return false;
    const auto* units = reinterpret_cast<const unsigned char*>( bytes.data() );
    for ( lumo2d::LocTableRow& row : lumo2d::ReadLocTable( units, bytes.size(), false ) )
    {
        for ( std::wstring& cell : row )
            cell = lumo2d::StripQuotes( std::move( cell ) );
        lines.push_back( std::move( row ) );
    }
    return true;
}

std::wstring string_to_wstring( const std::string& text )
{
    return lumo2d::Widen( text );
}
