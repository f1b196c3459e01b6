#pragma once
// RESPONSE: the answer of the chart function library's import functions and
// of the online-function library's functions.

enum RESPONSE
{
    RESPONSE_OK = 0,
    RESPONSE_FAILED = 1,
};
