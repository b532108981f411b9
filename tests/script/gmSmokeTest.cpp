/*
 * Builds bytecode by hand that pushes 1 and 2, adds them and returns 3, then checks the result and
 * that no thread remains.
 */
#include <gtest/gtest.h>

#include "gmTestCode.h"

TEST( gmSmoke, AddsTwoIntsAndReturns )
{
    gmMachine machine;
    gmFunctionObject* function = gmTestCode( machine ).Int( 1 ).Int( 2 ).Op( BC_OP_ADD ).Op( BC_RETV ).Build();
    ASSERT_NE( function, nullptr );
    gmVariable result;
    EXPECT_EQ( gmTestRun( machine, function, &result ), gmThread::KILLED );
    EXPECT_EQ( result.m_type, GM_INT );
    EXPECT_EQ( result.GetInt(), 3 );
    EXPECT_EQ( machine.GetThreadCount(), 0 );
}
