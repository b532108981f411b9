// The string library: the 30 methods of the string type, its "bitxor" operator (a ^ b joins two
// paths) and its "getind" operator (s[i] reads one byte as a signed int). Strings are immutable:
// every method that changes text returns a new interned string, and a method whose result is
// `this` unchanged returns `this` without allocating.
#pragma once

class gmMachine;

void gmBindStringLib( gmMachine* machine );
