// children.h: the record of the commands running now (System's child processes, each the
// leader of a process group of its own), kept so that the program's end can end them and
// what they started.
#pragma once
#include <sys/types.h>

#include <functional>
#include <set>

// Runs spawn (SpawnCommand, or the like: it fills in the process id and gives its result) and
// records the process it started. Several threads start commands at once: the record is held
// to look and to note, never while a command starts. 0 when spawn fails, or when the program
// is ending: from then on no command starts, and one that started while the end came is
// killed as it is recorded; the clean-up waits for every start under way, so none slips past
// it.
pid_t StartRecordedCommand(const std::function<int(pid_t *)> &spawn);
// The command has ended (it is waited for without being reaped): it leaves the record before it
// is reaped, so that its process number, free again once reaped, is never signalled.
void ForgetRunningCommand(pid_t pid);

// Waits for a recorded command to end and gives its exit code, 128 + the signal that ended it,
// or -1. It leaves the record before it is reaped, so that the clean-up never signals a
// process id the system may have reused.
int WaitForCommand(pid_t pid);
// Returns at once unless the program is ending (StopRunningCommands): then never, so that a
// caller whose command was ended by the clean-up does not go on with its result.
void StayWhileProgramEnds();

// Sends signal to the process group of every command running now and gives their numbers.
// It takes a lock, so it is for a thread, never a signal handler: the program's ending signals
// are taken by a thread of their own (InstallSignalCleanup).
std::set<pid_t> SignalRunningCommands(int signal);
// How many commands the record names now (tests).
int RunningCommands();

// The signal clean-up: StopRunningCommands asks every command System is running to end
// (SIGTERM) and starts no more; EndRunningCommands waits for the starts under way to be
// recorded, a second for the commands to end, and kills those left. A System call whose
// command was ended so never returns: the program is ending.
void StopRunningCommands();
void EndRunningCommands();
bool RunningCommandsStopped();  // StopRunningCommands or EndRunningCommands was called
