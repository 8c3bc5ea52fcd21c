// The equation texts of the bench models, written as a student writes them in
// the Equations window: one explicit equation a line, lines ended by CR LF.
// The road bench compiles and solves them in process; bench_models writes them
// to files for timing the solve tool as a whole process beside the peer.
//   Chain(n)           X[1] = 1, X[i] = X[i-1] + 0.5 i: solved one at a time.
//   Broyden(n)         (3 + 2 Y[i]) Y[i] - Y[i-1] - 2 Y[i+1] - 1 = 0 with
//                      Y[0] = Y[n+1] = 0, from the default guess 1.
//   Grid(m)            the 2-D Bratu problem on the unit square with m x m
//                      interior points, five-point Laplacian, lambda = 1 and
//                      U = 0 on the boundary:
//                      4 U[i,j] - U[i-1,j] - U[i+1,j] - U[i,j-1] - U[i,j+1]
//                        = h^2 lambda exp(U[i,j]), h = 1/(m+1).
//   DenseRowColumn(n)  x[i] - 0.5 x[i+1] + 0.01 x[1]^2 = 1.04 for i < n and
//                      SUM(x[i], i=1, n) = 2 n: x[1] occurs in every row and
//                      the sum has every unknown; the solution is x = 2.
#pragma once

#include <string>

namespace ombrel::bench {

inline std::string Chain(int n, bool lastFirst = false) {
  std::string text;
  for (int k = 2; k <= n; ++k) {
    const int i = lastFirst ? n + 2 - k : k;
    text += "X[" + std::to_string(i) + "] = X[" + std::to_string(i - 1) + "] + 0.5*" + std::to_string(i) + "\r\n";
  }
  return lastFirst ? text + "X[1] = 1\r\n" : "X[1] = 1\r\n" + text;
}

inline std::string Broyden(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) {
    const std::string y = "Y[" + std::to_string(i) + "]";
    text += "(3 + 2*" + y + ")*" + y;
    if (i > 1) text += " - Y[" + std::to_string(i - 1) + "]";
    if (i < n) text += " - 2*Y[" + std::to_string(i + 1) + "]";
    text += " - 1 = 0\r\n";
  }
  return text;
}

inline std::string Grid(int m) {
  auto u = [](int i, int j) { return "U[" + std::to_string(i) + "," + std::to_string(j) + "]"; };
  std::string text = "lambda = 1\r\nh = 1/" + std::to_string(m + 1) + "\r\n";
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= m; ++j) {
      text += "4*" + u(i, j);
      if (i > 1) text += " - " + u(i - 1, j);
      if (i < m) text += " - " + u(i + 1, j);
      if (j > 1) text += " - " + u(i, j - 1);
      if (j < m) text += " - " + u(i, j + 1);
      text += " = h^2*lambda*exp(" + u(i, j) + ")\r\n";
    }
  }
  return text;
}

inline std::string DenseRowColumn(int n) {
  std::string text;
  for (int i = 1; i < n; ++i)
    text += "x[" + std::to_string(i) + "] - 0.5*x[" + std::to_string(i + 1) + "] + 0.01*x[1]^2 = 1.04\r\n";
  text += "SUM(x[i], i=1, " + std::to_string(n) + ") = 2*" + std::to_string(n) + "\r\n";
  return text;
}

}  // namespace ombrel::bench
