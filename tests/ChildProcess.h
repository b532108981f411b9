#pragma once
// Runs a program as a child process for a test and hands back its exit status and what it
// wrote to standard output and standard error.

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

struct ChildRun_s
{
    int status = -1;    // exit status; -1 when the program did not exit normally
    std::string output; // standard output
    std::string errors; // standard error
};

// Starts command[0] (looked up on PATH unless it holds a slash) with the rest of command as its
// arguments and this process's environment. Its standard output and error go to "stdout.txt"
// and "stderr.txt" of folder. The child's id, or 0 when it could not be started.
inline pid_t SpawnChild( const std::vector<std::string>& command, const std::filesystem::path& folder )
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init( &actions );
    posix_spawn_file_actions_addopen( &actions, 1, ( folder / "stdout.txt" ).c_str(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0600 );
    posix_spawn_file_actions_addopen( &actions, 2, ( folder / "stderr.txt" ).c_str(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0600 );
    std::vector<char*> argv;
    for ( const std::string& argument : command )
        argv.push_back( const_cast<char*>( argument.c_str() ) );
    argv.push_back( nullptr );
    pid_t child = 0;
    const int spawned = posix_spawnp( &child, argv[0], &actions, nullptr, argv.data(), environ );
    posix_spawn_file_actions_destroy( &actions );
    EXPECT_EQ( spawned, 0 ) << command[0];
    return spawned == 0 ? child : 0;
}

// Waits for a child that SpawnChild started in folder and hands back what it left.
inline ChildRun_s WaitChild( pid_t child, const std::filesystem::path& folder )
{
    ChildRun_s run;
    int wait = 0;
    if ( child != 0 && waitpid( child, &wait, 0 ) == child && WIFEXITED( wait ) )
        run.status = WEXITSTATUS( wait );
    run.output = ReadWholeFile( folder / "stdout.txt" );
    run.errors = ReadWholeFile( folder / "stderr.txt" );
    return run;
}

// Runs command to its end (see SpawnChild).
inline ChildRun_s RunChild( const std::vector<std::string>& command, const std::filesystem::path& folder )
{
    return WaitChild( SpawnChild( command, folder ), folder );
}
