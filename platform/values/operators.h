#pragma once

#include "platform/values/variant.h"

namespace hv {

// The operators of this system's value rules.
//
// Arithmetic: Null in gives Null out. Empty counts as an Integer 0, a
// Boolean as an Integer (True is -1), text as a Double when it reads as a
// number (else 13). The result takes the wider operand type (Integer, Long,
// Single, Double; Long with Single gives Double); a whole-number or Single
// result that leaves its type moves to the next wider one, a Double or Date
// that leaves its range raises 6. With a Date operand + and - give a Date,
// except Date - Date, which gives the days between as a Double. Two texts
// joined by + are concatenated.
Variant operator+(const Variant &a, const Variant &b);
Variant operator-(const Variant &a, const Variant &b);
Variant operator*(const Variant &a, const Variant &b);
// A Double (a Single when both operands are Integer or Single and one is a
// Single). A zero divisor raises 11, or 6 when the dividend is 0 too.
Variant operator/(const Variant &a, const Variant &b);
Variant operator-(const Variant &a);
// The \ and Mod operators: both operands rounded half to even to a Long
// first; an Integer result when both are Integer-sized. A zero divisor
// raises 11. Mod takes the dividend's sign.
Variant intDiv(const Variant &a, const Variant &b);
Variant opMod(const Variant &a, const Variant &b);
// ^, a Double.
Variant power(const Variant &a, const Variant &b);
// &: each side as text (Null as empty text); Null only when both are Null.
Variant concat(const Variant &a, const Variant &b);

// Comparisons give a Boolean, or Null when either side is Null. Two texts
// compare as text; Empty compares as 0 with a number and as "" with text;
// text against a number compares as a number when it reads as one (as a date
// against a Date), and raises 13 otherwise.
Variant eq(const Variant &a, const Variant &b, CompareMode mode = CompareMode::Binary);
Variant ne(const Variant &a, const Variant &b, CompareMode mode = CompareMode::Binary);
Variant lt(const Variant &a, const Variant &b, CompareMode mode = CompareMode::Binary);
Variant le(const Variant &a, const Variant &b, CompareMode mode = CompareMode::Binary);
Variant gt(const Variant &a, const Variant &b, CompareMode mode = CompareMode::Binary);
Variant ge(const Variant &a, const Variant &b, CompareMode mode = CompareMode::Binary);
// The Is operator: both refer to the same object (Nothing is Nothing).
bool isSameObject(const Variant &a, const Variant &b);

// And, Or, Xor, Not: Booleans give Booleans, numbers combine bit by bit as
// Integer or Long. With Null: False And Null is False, True Or Null is True,
// everything else involving Null is Null.
Variant opAnd(const Variant &a, const Variant &b);
Variant opOr(const Variant &a, const Variant &b);
Variant opXor(const Variant &a, const Variant &b);
Variant opNot(const Variant &a);

// The test of an If: Null and Empty are false, numbers and dates are true
// when not 0, text converts as CBool does (else 13).
bool isTrue(const Variant &value);

// Int rounds down, Fix toward zero; both keep the type (text gives a
// Double) and let Null through.
Variant intPart(const Variant &value);
Variant fixPart(const Variant &value);
Variant absValue(const Variant &value);
// -1, 0 or 1 as an Integer.
Variant signOf(const Variant &value);

} // namespace hv
