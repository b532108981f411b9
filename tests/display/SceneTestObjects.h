/*
 * Stands in for real scene objects: each call to bind, unbind or draw appends one string to an
 * event list held by reference, so the list must outlive the objects. Objects given the same list
 * record the order of calls across all of them. A drawable offers its m_info through getInfo and
 * logs the bindable that draw receives, so a test can compare the two.
 */
#pragma once
// Drawables and bindables that write what the sprite manager does with them into one shared
// event list: "bind A", "unbind A", "draw d1 A".

#include "display/BindableObject.h"
#include "display/DrawableObject.h"
#include "display/SpriteMng.h"

#include <string>
#include <utility>
#include <vector>

using Events_t = std::vector<std::string>;
using MngHandle = common::StrongHandle<lumo2d::SpriteMng>;

class TestBindable : public lumo2d::BindableObject
{
public:
    TestBindable( std::string name, int depthMode, Events_t& events )
        : m_name( std::move( name ) ), m_events( events )
    {
        m_depthMode = depthMode;
    }
    void bind( bool keepState ) override
    {
        // With keepState the word carries an exclamation mark, as in "bind! A".
        m_events.push_back( ( keepState ? "bind! " : "bind " ) + m_name );
    }
    void unbind( bool keepState ) override
    {
        m_events.push_back( ( keepState ? "unbind! " : "unbind " ) + m_name );
    }

    std::string m_name;
    Events_t& m_events;
};

class TestDrawable : public lumo2d::DrawableObject
{
public:
    TestDrawable( std::string name, MngHandle manager, Events_t& events )
        : DrawableObject( std::move( manager ) ), m_name( std::move( name ) ), m_events( events )
    {
    }
    int getStrongWrapperType() const override { return 0; }
    void draw( lumo2d::BindableObject* bound ) override
    {
        // A null pointer or another kind of bindable is logged as "?", as in "draw d1 ?".
        const auto* named = dynamic_cast<TestBindable*>( bound );
        m_events.push_back( "draw " + m_name + " " + ( named != nullptr ? named->m_name : "?" ) );
    }
    lumo2d::BindableObject* getInfo() const override { return m_info.get(); }

    std::string m_name;
    Events_t& m_events;
    common::StrongHandle<lumo2d::BindableObject> m_info;
};
