#pragma once
// Out-parameter of the scaler-control and firmware operations: set to
// ErrorTypeNotOnThisPath when the operation is not available on the
// Displayer's current command path, else left as the caller set it.

enum ErrorType : int {
  ErrorTypeNone = 0,
  ErrorTypeNotOnThisPath = 1,
};
