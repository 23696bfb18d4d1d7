/*
 * Stops the worker before m_owner and the thread base go.
 */
#include "storage/CSourceCtx.h"

CSourceCtx::~CSourceCtx() { CMyThread::Stop(INFINITE); }
