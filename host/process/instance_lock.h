#pragma once

// One running game per user folder. The first start claims the game with a
// lock file and listens on a UNIX socket, both in the user folder and named
// after the window's class and title ("<class>.<title>.lock" and ".sock");
// a later start finds the lock taken, asks the running game through the
// socket to bring its window forward, and ends. The lock goes with the
// process that holds it, so a game that crashed never blocks the next start.

enum class HostInstance {
    First,  // this process holds the claim and answers later starts
    Second, // another game runs; it has been asked to come forward
    Alone,  // the claim could not be set up (logged): the game runs unguarded
};

HostInstance HostClaimInstance(const char* className, const char* title);
// Gives the claim up: the socket is removed and the lock released.
void HostReleaseInstance();
// True once for every later start that asked for the window since the last
// call. Never blocks; false while this process holds no claim.
bool HostTakeRaiseRequest();
