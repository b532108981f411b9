#pragma once
// Script functions over the material table and the tuning parameters, in table Z:
//   SetTFPDatabase( material, radius, render size, mass, damping, gravity, ground bounce,
//                   radius-bias factor, pressure threshold, life decrement, max velocity,
//                   velocity randomness, initial temperature, colour, render fluid, auto remove )
//   GetTFPDatabaseParam( key, material ), SetTFPDatabaseParam( key, material, value )
//   GetTFPDatabaseMatrix( key, row, column ), SetTFPDatabaseMatrix( key, row, column, value )
//   SetTFPMiscParam( key, value )
// Values are stored as their raw 32-bit payload, so a float field takes a float and an integer
// field an integer. An unknown key stores nothing and reads null. A key that is not a string, a
// material outside 0 .. 22 or a colour that is not a vector4 raises the script exception with
// nothing changed. The vector4 library must be bound.

class gmMachine;

namespace fluidtest
{

// Registers the six functions in table Z, in the order above.
void gm_tfp_database_init( gmMachine& machine );

} // namespace fluidtest
