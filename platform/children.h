// children.h: the record of the commands running now (System's child processes), kept so
// that a signal handler can end them: a fixed table of process ids, read without locks.
#pragma once

// System enters a child when it has started and removes it before reaping it, so the table
// never names a process id that may already belong to another process.
void RecordRunningCommand(int pid);
void ForgetRunningCommand(int pid);

// Sends signal to every command running now. Safe in a signal handler (async-signal-safe):
// it only reads the table and calls kill.
void SignalRunningCommands(int signal);

// How many commands the table names now (tests).
int RunningCommands();

// The number of commands the table can hold at once; a command started while it is full
// runs unrecorded (a signal handler cannot end it).
constexpr int RUNNING_COMMAND_SLOTS = 128;
