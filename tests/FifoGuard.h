#pragma once
// A FIFO for tests of code that must not wait on one. An open of a FIFO for reading (or for
// writing only) waits until its other end is opened. Run waits for the code under test to end;
// should it not have ended after 30 seconds (it takes microseconds when it does not wait), the
// guard fails the test and opens and closes both ends of the FIFO, which lets a waiting open
// return (reads then find the end, writes fail), and again every 30 seconds until the code
// ends: a fault fails the test instead of hanging it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class FifoGuard_c
{
public:
    // Makes the FIFO at path, which must not exist yet.
    explicit FifoGuard_c( std::string path ) : m_path( std::move( path ) )
    {
        EXPECT_EQ( mkfifo( m_path.c_str(), 0600 ), 0 ) << m_path;
    }

    // Runs body; the test fails when body waited on the FIFO.
    void Run( const std::function<void()>& body )
    {
        std::mutex lock;
        std::condition_variable changed;
        bool ended = false;
        std::thread guard(
            [&]
            {
                std::unique_lock<std::mutex> hold( lock );
                for ( bool failed = false;
                      !changed.wait_for( hold, std::chrono::seconds( 30 ), [&] { return ended; } );
                      failed = true )
                {
                    if ( !failed )
                        ADD_FAILURE() << "waited on the FIFO " << m_path;
                    // Opening both ends at once never waits.
                    const int both = open( m_path.c_str(), O_RDWR | O_NONBLOCK );
                    if ( both >= 0 )
                        close( both );
                }
            } );
        // A write to the FIFO once it is released fails instead of ending the process.
        struct sigaction ignore = {};
        struct sigaction previous = {};
        ignore.sa_handler = SIG_IGN;
        sigaction( SIGPIPE, &ignore, &previous );
        body();
        sigaction( SIGPIPE, &previous, nullptr );
        {
            const std::lock_guard<std::mutex> hold( lock );
            ended = true;
        }
        changed.notify_all();
        guard.join();
    }

private:
    std::string m_path;
};
