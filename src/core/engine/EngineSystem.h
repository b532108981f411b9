#pragma once
// Base of every engine system, and the template that gives a system class its single
// instance: TEngineSystem_c<T>::Get returns the object from the start of its constructor
// until its destructor, and null otherwise. A registered system belongs to the engine,
// which shuts it down and deletes it.

namespace kel
{

class EngineSystem_c
{
public:
    // Per-frame work; called only for systems registered for per-frame updates.
    virtual void Update( [[maybe_unused]] float seconds ) {}
    // Releases what the system holds before the engine deletes it.
    virtual void Shutdown() {}
    virtual ~EngineSystem_c() = 0;

    // Hands the system to the engine (a second registration is ignored); with perFrame it
    // also gets Update every frame. Without an engine nothing happens.
    void RegisterSystem( bool perFrame );
    // Takes the system back from the engine, which then no longer updates or deletes it.
    void UnregisterSystem();
};

inline EngineSystem_c::~EngineSystem_c() = default;

template <typename System_t> class TEngineSystem_c : public EngineSystem_c
{
public:
    static System_t* Get() { return static_cast<System_t*>( ms_instance ); }
    TEngineSystem_c( const TEngineSystem_c& ) = delete;
    TEngineSystem_c& operator=( const TEngineSystem_c& ) = delete;

protected:
    // Kept as the base until Get: the derived part does not exist yet while this runs.
    TEngineSystem_c() { ms_instance = this; }
    ~TEngineSystem_c() override { ms_instance = nullptr; }

private:
    static inline TEngineSystem_c* ms_instance = nullptr; // the live instance, null when none
};

} // namespace kel
