#pragma once

// A memory barrier split between a light side and a heavy side. The light
// side costs a compiler barrier only; the heavy side makes every running
// thread of the process pass a full barrier (the kernel's membarrier call).
// A store and a later load on the light side, paired with a store, the heavy
// barrier and a later load on the other, then order as if both sides had a
// full barrier: at least one of the two loads sees the other side's store.
//
// Whether the heavy side is offered by the kernel; asked once, the first
// time, which also registers the process for it.
bool HostHeavyBarrierAvailable();
// The heavy side; only after HostHeavyBarrierAvailable answered true.
void HostHeavyBarrier();
