// The script type SpriteHierarchy: construction from drawables, local values, adding, finding
// and removing nodes, and the refusals of wrong arguments. Drawables are made natively and
// handed to scripts as objects of their script types.

#include "display/SpriteHierarchyBinding.h"
#include "display/DisplayFunctions.h"
#include "display/Sprite2D.h"
#include "display/SpriteMng.h"
#include "display/TouchRect.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"
#include "script/libs/gmVector4.h"

#include <iterator>
#include <string>
#include <vector>

using common::StrongHandle;
using lumo2d::SpriteHierarchy;

namespace
{

// Runs scripts against natively made drawables and then looks at the nodes from C++. Each test
// starts with an empty node in the script global h, while sprite, touch and mng hold the drawables
// and the manager. A refused value shows as a null result, a raised error as the text that
// RunScript returns, so the tests check the two separately.
class SpriteHierarchyBindingTest : public ::testing::Test, public ScriptRunner
{
protected:
    void SetUp() override
    {
        // Both registrations come before the first script, which already calls
        // Z.NewSpriteHierarchy.
        gmBindStandardLibraries( &m_machine );
        lumo2d::RegisterDisplayFunc( m_machine );

        // The four values differ from a node's defaults, so a node that copies them from the
        // sprite can be told from one that does not.
        m_sprite->m_pos[0] = 5.0f;
        m_sprite->m_pos[1] = 6.0f;
        m_sprite->m_depth = 2.0f;
        m_sprite->m_angle = 0.5f;
        SetGlobal( "sprite", gmVar_strongwrapper( &m_machine, m_sprite ) );
        SetGlobal( "touch", gmVar_strongwrapper( &m_machine, m_touch ) );
        SetGlobal( "mng", gmVar_strongwrapper( &m_machine, m_mng ) );
        RunScript( "global h = Z.NewSpriteHierarchy();" );
    }

    // Gives null when the global holds something other than a SpriteHierarchy, which is how the
    // tests recognise a refused call. The pointer is borrowed from the script object and is not a
    // counted reference.
    SpriteHierarchy* Node( const char* global )
    {
        return static_cast<SpriteHierarchy*>(
            Global( global ).GetUserSafe( StrongWrapper<SpriteHierarchy>::s_type_id ) );
    }
    // Each node's name, in pre-order from the node the global holds.
    std::string Names( const char* global ) { return Names( *Node( global ) ); }
    // The string shows the order but not the depth: "root c d" reads the same whether d is under c
    // or beside it. It recurses through the children, so a cycle in the tree would never end.
    static std::string Names( const SpriteHierarchy& node )
    {
        std::string names = node.m_name;
        for ( const StrongHandle<SpriteHierarchy>& child : node.m_children )
            names += " " + Names( *child );
        return names;
    }
    std::vector<float> Vector4( const char* global )
    {
        const auto* v = static_cast<const gmVector4*>( Global( global ).GetUserSafe( GM_VECTOR4 ) );
        // ASSERT cannot be used in a function that returns a value, so a wrong type is recorded
        // here and the empty vector makes the caller's comparison fail as well.
        EXPECT_NE( v, nullptr ) << global;
        return v != nullptr ? std::vector<float>{ v->x, v->y, v->z, v->w } : std::vector<float>{};
    }

    // These handles keep the drawables alive next to whatever the scripts hold, so m_sprite can
    // still be read after a script has dropped it.
    StrongHandle<lumo2d::Sprite2D> m_sprite{ new lumo2d::Sprite2D( nullptr, nullptr ) };
    StrongHandle<lumo2d::TouchRect> m_touch{ new lumo2d::TouchRect( nullptr ) };
    StrongHandle<lumo2d::SpriteMng> m_mng{ new lumo2d::SpriteMng( nullptr ) };
};

TEST_F( SpriteHierarchyBindingTest, MethodsAreRegisteredInOrder )
{
    static const char* const s_names[] = {
        "Zero",
        "Equal",
        "IsStrongWrapper",
        "GetRefCount",
        "SetPos",
        "SetAngle",
        "SetScale",
        "SetColor",
        "SetRGB",
        "SetAlpha",
        "SetVisible",
        "SetParams",
        "SetParentScale",
        "SetParentAngle",
        "Name",
        "Pos",
        "GetPosAbsoluteCurrent",
        "Color",
        "Alpha",
        "Angle",
        "Scale",
        "Visible",
        "Sprite",
        "Node",
        "AddNode",
        "Update",
        "Clear",
        "RemoveNode",
        "Print",
        "ReleaseSprites",
    };
    // The count is asserted first because the loop runs to the registered count and would
    // otherwise read past the end of s_names. A method added to or moved within the table has to
    // be changed here too.
    ASSERT_EQ( StrongWrapper<SpriteHierarchy>::s_num_functions, int( std::size( s_names ) ) );
    for ( int i = 0; i < StrongWrapper<SpriteHierarchy>::s_num_functions; ++i )
        EXPECT_STREQ( StrongWrapper<SpriteHierarchy>::s_type_functions[i].m_name, s_names[i] ) << i;
}

TEST_F( SpriteHierarchyBindingTest, TheConstructorTakesOneDrawableOrNothing )
{
    // Only a call with exactly one argument looks at it: two sprites give a plain node without a
    // drawable, while a single null, number, manager or node is refused with a null result and no
    // script error.
    const struct
    {
        const char* call;
        const lumo2d::DrawableObject* drawable; // the root's; unused when made is false
        bool made;
    } cases[] = {
        { "Z.NewSpriteHierarchy()", nullptr, true },
        { "Z.NewSpriteHierarchy( sprite )", m_sprite.get(), true },
        { "Z.NewSpriteHierarchy( touch )", m_touch.get(), true },
        { "Z.NewSpriteHierarchy( mng )", nullptr, false },
        { "Z.NewSpriteHierarchy( sprite, sprite )", nullptr, true },
        { "Z.NewSpriteHierarchy( null )", nullptr, false },
        { "Z.NewSpriteHierarchy( 5 )", nullptr, false },
        { "Z.NewSpriteHierarchy( h )", nullptr, false },
    };
    for ( const auto& c : cases )
    {
        // The assignment overwrites n even when the call is refused, so a node of the case before
        // cannot be mistaken for this one.
        EXPECT_EQ( RunScript( std::string( "global n = " ) + c.call + ";" ), "" ) << c.call;
        const SpriteHierarchy* node = Node( "n" );
        // Also guards the reads below: past this line a null node means that the refusal was
        // expected.
        ASSERT_EQ( node != nullptr, c.made ) << c.call;
        if ( node == nullptr )
            continue;
        EXPECT_EQ( node->m_name, "root" );
        EXPECT_EQ( node->m_drawable.get(), c.drawable ) << c.call;
    }

    // The node takes its local position, depth and angle from the sprite as SetUp left it. It has
    // no parent, so the absolute position is the same, and no Update is needed first.
    RunScript( "global n = Z.NewSpriteHierarchy( sprite );"
               "global pos = n.Pos(); global angle = n.Angle(); global abs = n.GetPosAbsoluteCurrent();"
               "global held = n.Sprite(); global none = h.Sprite();" );
    EXPECT_EQ( GlobalVector( "pos" ), ( std::vector<float>{ 5, 6, 2 } ) );
    EXPECT_EQ( GlobalFloat( "angle" ), 0.5f );
    EXPECT_EQ( GlobalVector( "abs" ), ( std::vector<float>{ 5, 6, 2 } ) );
    EXPECT_EQ( Global( "held" ).GetUserSafe( StrongWrapper<lumo2d::Sprite2D>::s_type_id ), m_sprite.get() );
    EXPECT_TRUE( Global( "none" ).IsNull() );
}

TEST_F( SpriteHierarchyBindingTest, SettersAndGettersWorkOnTheLocalValues )
{
    // SetRGB follows SetColor, so the alpha of 0.4 must survive it, and color is read before
    // SetAlpha changes the alpha to 0.25.
    EXPECT_EQ( RunScript( "h.SetPos( vector3( 1, 2, 3 ) ); h.SetAngle( 2 ); h.SetScale( vector3( 4, 5, 6 ) );"
                          "h.SetColor( vector4( 0.1, 0.2, 0.3, 0.4 ) ); h.SetRGB( vector3( 0.5, 0.6, 0.7 ) );"
                          "global color = h.Color(); h.SetAlpha( 0.25 ); global alpha = h.Alpha();"
                          "global pos = h.Pos(); global angle = h.Angle(); global scale = h.Scale();"
                          "global name = h.Name(); global visible = h.Visible();"
                          "h.SetVisible( 0 ); global hidden = h.Visible();"
                          "h.SetParentScale( 0 ); h.SetParentAngle( null );" ),
               "" );
    EXPECT_EQ( GlobalVector( "pos" ), ( std::vector<float>{ 1, 2, 3 } ) );
    EXPECT_EQ( GlobalFloat( "angle" ), 2.0f );
    // The node keeps two scale components, so the 6 passed for z reads back as 0.
    EXPECT_EQ( GlobalVector( "scale" ), ( std::vector<float>{ 4, 5, 0 } ) );
    EXPECT_EQ( Vector4( "color" ), ( std::vector<float>{ 0.5f, 0.6f, 0.7f, 0.4f } ) );
    EXPECT_EQ( GlobalFloat( "alpha" ), 0.25f );
    EXPECT_STREQ( Global( "name" ).GetCStringSafe(), "root" );
    EXPECT_EQ( GlobalInt( "visible" ), 1 );
    EXPECT_EQ( GlobalInt( "hidden" ), 0 );
    // Both 0 and null switch a parent setting off.
    EXPECT_EQ( Node( "h" )->m_nodeFlags, 0u );
    EXPECT_EQ( RunScript( "h.SetParentScale( 1 ); h.SetParentAngle( 1.5 );" ), "" );
    // A number other than 0 switches a setting on, fractions included, and the two together give 2
    // + 4. The node is still hidden from the script above, so visibility adds nothing here.
    EXPECT_EQ( Node( "h" )->m_nodeFlags, 6u );
}

TEST_F( SpriteHierarchyBindingTest, SetParamsLeavesNullArgumentsAlone )
{
    const struct
    {
        const char* args;
        std::vector<float> pos;
        float angle;
        std::vector<float> scale;
        float alpha;
    } cases[] = {
        { "null, 1.0, null, null", { 0, 0, 0 }, 1.0f, { 1, 1, 0 }, 1.0f },
        { "vector3( 1, 2, 3 ), null, vector3( 2, 2, 2 ), vector4( 1, 1, 1, 0.5 )",
          { 1, 2, 3 },
          0.0f,
          { 2, 2, 0 },
          0.5f },
        { "", { 0, 0, 0 }, 0.0f, { 1, 1, 0 }, 1.0f },
    };
    for ( const auto& c : cases )
    {
        // A new node for each case, so the values of one case cannot pass for the defaults of the
        // next.
        EXPECT_EQ( RunScript( std::string( "global n = Z.NewSpriteHierarchy(); n.SetParams( " ) + c.args +
                              " ); global pos = n.Pos(); global angle = n.Angle();"
                              "global scale = n.Scale(); global alpha = n.Alpha();" ),
                   "" )
            << c.args;
        EXPECT_EQ( GlobalVector( "pos" ), c.pos ) << c.args;
        EXPECT_EQ( GlobalFloat( "angle" ), c.angle ) << c.args;
        EXPECT_EQ( GlobalVector( "scale" ), c.scale ) << c.args;
        EXPECT_EQ( GlobalFloat( "alpha" ), c.alpha ) << c.args;
    }
}

TEST_F( SpriteHierarchyBindingTest, AddNodeTakesADrawableANodeOrNothing )
{
    RunScript( "global other = Z.NewSpriteHierarchy();" );
    // The second argument counts only if there are exactly two. A third one makes the call act as
    // if just the name was given, so a has no drawable. A touch rectangle is refused here,
    // although the constructor takes one.
    const struct
    {
        const char* call;
        const char* names;                      // of h afterwards
        const lumo2d::DrawableObject* drawable; // of the new child
    } cases[] = {
        { "h.AddNode( \"a\" )", "root a", nullptr },
        { "h.AddNode( \"a\", sprite )", "root a", m_sprite.get() },
        { "h.AddNode( \"a\", mng )", "root", nullptr },
        { "h.AddNode( \"a\", sprite, 1 )", "root a", nullptr },
        { "h.AddNode( \"a\", touch )", "root", nullptr },
        { "h.AddNode( \"a\", 5 )", "root", nullptr },
        { "h.AddNode( \"a\", null )", "root", nullptr },
        { "h.AddNode( \"a\", other )", "root root", nullptr },
    };
    for ( const auto& c : cases )
    {
        // Emptying h makes the names and the child count those of this call alone.
        RunScript( "h.Clear();" );
        EXPECT_EQ( RunScript( std::string( "global added = " ) + c.call + ";" ), "" ) << c.call;
        EXPECT_EQ( Names( "h" ), c.names ) << c.call;
        const SpriteHierarchy* root = Node( "h" );
        const SpriteHierarchy* added = Node( "added" );
        // A node is returned exactly when one was added, so a refused call must leave both the
        // result null and h without children.
        ASSERT_EQ( added != nullptr, root->m_children.size() == 1 ) << c.call;
        if ( added == nullptr )
            continue;
        EXPECT_EQ( added, root->m_children[0].get() ) << c.call;
        EXPECT_EQ( added->m_drawable.get(), c.drawable ) << c.call;
    }

    // The appended root keeps its name and parent: Node finds the parent itself by "root".
    EXPECT_EQ( Node( "added" ), Node( "other" ) );
    // Relies on the last case of the table having put other under h, so that case has to stay
    // last. The name "a" from that call was not given to the node, so looking for it finds
    // nothing.
    EXPECT_EQ( RunScript( "global byName = h.Node( \"a\" ); global byRoot = h.Node();" ), "" );
    EXPECT_TRUE( Global( "byName" ).IsNull() );
    EXPECT_EQ( Node( "byRoot" ), Node( "h" ) );
}

TEST_F( SpriteHierarchyBindingTest, AddNodeRefusesACycle )
{
    // Builds the chain h, c, d, so the calls below try the node itself, the root from two levels
    // down and the direct parent.
    RunScript( "global c = h.AddNode( \"c\" ); global d = c.AddNode( \"d\" );" );
    for ( const char* call :
          { "h.AddNode( \"x\", h );", "d.AddNode( \"x\", h );", "d.AddNode( \"x\", c );" } )
        ExpectErrorStops( call, "a node cannot be added under itself or its own subtree" );
    EXPECT_EQ( Names( "h" ), "root c d" );
    // Walks the tree once more to show that the refused calls left no loop in it.
    EXPECT_EQ( RunScript( "h.Update();" ), "" );
}

TEST_F( SpriteHierarchyBindingTest, NodeFindsInPreOrderFromTheNode )
{
    // The tree is h with children a and b, and a has its own b and an appended node that is still
    // called root.
    RunScript( "global a = h.AddNode( \"a\" ); global b = a.AddNode( \"b\" );"
               "a.AddNode( \"r\", Z.NewSpriteHierarchy() ); h.AddNode( \"b\" );" );
    EXPECT_EQ( RunScript( "global first = h.Node( \"b\" ); global inner = a.Node();"
                          "global missing = b.Node(); global two = a.Node( \"a\", 1 );" ),
               "" );
    // The b inside a comes before the b directly under h, because a's subtree is searched before
    // a's sibling.
    EXPECT_EQ( Node( "first" ), Node( "b" ) );
    // Without an argument the name is "root", and the search only goes down, so it finds the one
    // below a and not h. Under b there is none, which gives null.
    EXPECT_EQ( Node( "inner" ), Node( "a" )->m_children[1].get() );
    EXPECT_TRUE( Global( "missing" ).IsNull() );
    EXPECT_EQ( Node( "two" ), Node( "inner" ) ); // not exactly one argument: "root"
}

TEST_F( SpriteHierarchyBindingTest, RemoveNodeByNameOrNode )
{
    RunScript( "global a = h.AddNode( \"a\" ); global b = a.AddNode( \"b\" ); h.AddNode( \"b\" );" );
    EXPECT_EQ( RunScript( "h.RemoveNode( \"b\" );" ), "" );
    // Two nodes are called b and only the first in pre-order goes, the one inside a. This string
    // would be the same for either; the next removal tells them apart, since taking out a leaves
    // "root b" only if the remaining b hangs directly under h.
    EXPECT_EQ( Names( "h" ), "root a b" );
    // A name that no node has is passed over without an error.
    EXPECT_EQ( RunScript( "h.RemoveNode( a ); h.RemoveNode( \"none\" );" ), "" );
    EXPECT_EQ( Names( "h" ), "root b" );
    // An argument that is not a string is expected to be a node, so a number and a missing
    // argument raise the same message.
    ExpectErrorStops( "h.RemoveNode( 5 );", "Expecting param 0 (ptr) as lumo2d::SpriteHierarchy" );
    ExpectErrorStops( "h.RemoveNode();", "Expecting param 0 (ptr) as lumo2d::SpriteHierarchy" );
    EXPECT_EQ( Names( "h" ), "root b" );
}

TEST_F( SpriteHierarchyBindingTest, UpdateMovesTheDrawablesAndReleaseSpritesDropsThem )
{
    EXPECT_EQ(
        RunScript( "h.SetPos( vector3( 100, 50, 1 ) ); h.SetAngle( 0 ); h.SetScale( vector3( 2, 2, 0 ) );"
                   "global s = h.AddNode( \"s\", sprite ); s.SetPos( vector3( 10, 0, 0 ) ); h.Update();"
                   "global abs = s.GetPosAbsoluteCurrent();" ),
        "" );
    EXPECT_EQ( m_sprite->m_pos[0], 120.0f );
    EXPECT_EQ( m_sprite->m_pos[1], 50.0f );
    // Update writes no depth to the sprite: it keeps the 2 from SetUp, while the node's absolute z
    // is 1.
    EXPECT_EQ( m_sprite->m_depth, 2.0f );
    EXPECT_EQ( GlobalVector( "abs" ), ( std::vector<float>{ 120, 50, 1 } ) );

    // The script still holds the child in s after h has dropped it, so its missing sprite can be
    // seen from there.
    EXPECT_EQ( RunScript( "h.ReleaseSprites(); global gone = s.Sprite();" ), "" );
    EXPECT_TRUE( Global( "gone" ).IsNull() );
    EXPECT_TRUE( Node( "h" )->m_children.empty() );
}

TEST_F( SpriteHierarchyBindingTest, WrongArgumentsRaiseAndChangeNothing )
{
    // The position is set to values that none of the calls below pass, so a setter that wrote
    // before it raised would show at the end. Zero empties the wrapper z, which makes any later
    // method call on it raise.
    RunScript( "h.SetPos( vector3( 1, 2, 3 ) ); global z = Z.NewSpriteHierarchy(); z.Zero();" );
    // A method stored in a local and called without an object has no this value, which is what the
    // first cases provoke. Some methods say (ptr) and others (pointer), and the texts here follow
    // each method's own wording.
    const struct
    {
        const char* script;
        const char* message;
    } cases[] = {
        { "local f = h.SetPos; f( vector3( 0, 0, 0 ) );",
          "Expecting param (ptr) as lumo2d::SpriteHierarchy" },
        { "local f = h.SetColor; f( vector4( 0, 0, 0, 0 ) );",
          "Expecting param (ptr) as lumo2d::SpriteHierarchy" },
        { "local f = h.SetRGB; f( vector3( 0, 0, 0 ) );",
          "Expecting param (ptr) as lumo2d::SpriteHierarchy" },
        { "local f = h.SetAlpha; f( 0 );", "Expecting param (ptr) as lumo2d::SpriteHierarchy" },
        { "local f = h.SetParams; f( vector3( 0, 0, 0 ) );",
          "Expecting param (ptr) as lumo2d::SpriteHierarchy" },
        { "local f = h.SetAngle; f( 0 );", "Expecting param (pointer) as lumo2d::SpriteHierarchy" },
        { "z.Pos();", "Expecting param (pointer) as lumo2d::SpriteHierarchy" },
        { "local f = h.AddNode; f( \"a\" );", "Expecting param (pointer) as lumo2d::SpriteHierarchy" },
        { "local f = h.Print; f();", "Expecting param (pointer) as lumo2d::SpriteHierarchy" },
        { "h.SetPos( 1 );", "expecting param 0 (pos) as vector3" },
        { "h.SetAngle( \"a\" );", "expecting param 0 (angle) as float or int" },
        { "h.SetScale();", "expecting param 0 (scale) as vector3" },
        { "h.SetColor( vector3( 0, 0, 0 ) );", "expecting param 0 (color) as vector4" },
        { "h.SetRGB( vector4( 0, 0, 0, 0 ) );", "expecting param 0 (rgb) as vector3" },
        { "h.SetAlpha( null );", "expecting param 0 (alpha) as float or int" },
        { "h.SetParams( vector3( 0, 0, 0 ), \"a\" );", "expecting param 1 (angle) as float or int" },
        { "h.SetParams( null, null, null, 1 );", "expecting param 3 (color) as vector4" },
        { "h.Node( 5 );", "expecting param 0 (name) as string" },
        { "h.AddNode( 5, sprite );", "expecting param 0 (name) as string" },
        { "h.AddNode();", "expecting param 0 (name) as string" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( c.script, c.message );
    EXPECT_EQ( RunScript( "global pos = h.Pos();" ), "" );
    // All cases ran on the same h, so one look at the end covers them. It also shows that
    // SetParams checks its arguments before it writes: the call with a valid position and a string
    // for the angle left the position alone.
    EXPECT_EQ( GlobalVector( "pos" ), ( std::vector<float>{ 1, 2, 3 } ) );
    // The refused AddNode calls added no child, not even the one that came with a valid sprite.
    EXPECT_EQ( Names( "h" ), "root" );
}

} // namespace
