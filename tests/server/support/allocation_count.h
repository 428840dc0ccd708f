#pragma once
// Counts the allocations made through operator new on threads that asked to be counted. The
// server tests' binary replaces the global operator new for it (allocation_count.cpp).

namespace servertest {

void countAllocationsOnThisThread(bool on);
long countedAllocations();

}  // namespace servertest
