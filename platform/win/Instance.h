#pragma once
// One running instance of a program per user, as a Windows program keeps it
// with a named mutex and a message to its window: the first start claims the
// program's name; a later start finds the claim held, knocks at the running
// instance (which then shows itself) and ends.
//
// The claim is a lock on "<Name>.lock" in $XDG_RUNTIME_DIR (the user's own
// folder, mode 0700), held until the process ends; knocks come through the
// local socket "<Name>.sock" beside it. A knock carries nothing: whatever a
// peer sends is never read as data, and knocks that come faster than the
// running instance answers them count as one.
#include <functional>

#include "platform/rtl/Types.h"

// Claims Name (letters, digits, "-", "_" and ".") for this process until it
// ends or ReleaseSingleInstance. True: this is the first instance, and from
// now on each knock of a later start runs OnKnock on the user-interface
// thread, in turn with posted messages. False: another running process holds
// the claim and has been knocked at (the caller ends). A claim that cannot be
// made (no usable runtime folder, a name with other characters, no lock or
// socket) is not held by anybody: true, and knocks are not heard.
bool ClaimSingleInstance(StringView Name, std::function<void()> OnKnock);

// Stops hearing knocks and gives the claim up (at program end, before the
// message loop goes); nothing when no claim is held.
void ReleaseSingleInstance();
