#pragma once
// Data exchange of a dialog's texts with its members.

#include "classlib/cstring.h"
#include "classlib/dialog.h"

// Exchanges the text of the dialog's control nIDC with value: into the control
// when the exchange shows the data, from it when it saves; a missing control
// fails the exchange.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);

// Exchanges the index of the checked button of a radio group with value: the
// group begins at the button nIDC (with WS_GROUP) and takes the radio buttons
// up to the next control with WS_GROUP; -1 for none checked. A missing control
// fails the exchange.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
