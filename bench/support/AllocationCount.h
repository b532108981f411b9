#pragma once
// Heap allocations made through operator new since the benchmark started; every benchmark
// executable links the counting operator new.

long AllocationCount();
