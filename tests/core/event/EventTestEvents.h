#pragma once
// An event class for tests: it carries a number, and its listener records the numbers
// it receives; destructions are counted.

#include "core/algorithm/Hash.h"
#include "core/event/EventManager.h"

#include <atomic>
#include <vector>

namespace kel
{

class NumberEvent_c : public TEvent_c<NumberEvent_c, Hash( "NumberEvent_c" )>
{
public:
    explicit NumberEvent_c( int number ) : m_number( number ) {}
    ~NumberEvent_c() override { ++ms_destroyedCount; }

    int m_number;
    static inline std::atomic<int> ms_destroyedCount{ 0 };
};

typedef NumberEvent_c::Manager_t NumberEventManager_t;

struct NumberRecorder_s
{
    void OnNumber( const NumberEvent_c& event ) { numbers.push_back( event.m_number ); }

    std::vector<int> numbers; // in dispatch order
};

inline void ListenForNumbers( NumberRecorder_s& recorder )
{
    NumberEventManager_t::Get()->AddListener( new ListenerCallbackClassP1<NumberRecorder_s, NumberEvent_c>(
        &recorder, &NumberRecorder_s::OnNumber ) );
}

} // namespace kel
