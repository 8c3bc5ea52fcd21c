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
//   CyclicSine(n)      x_k - 0.1 sin(x_(k+1)) = p + k/100, cyclic: one block of
//                      n equations; p is the table runs' input.
// The same models written with DUPLICATE loops, as a user writes a large model
// (the *Loops forms): their text stays short, so that the solve tool takes the
// largest sizes. DUPLICATE loops do not nest, so the grid has a loop a row and
// its boundary as variables set to 0.
#pragma once

#include <string>

namespace ombrel::bench {

inline std::string CyclicSine(int n) {
  std::string text;
  for (int k = 1; k <= n; ++k) {
    const int next = k % n + 1;
    text += "x" + std::to_string(k) + " - 0.1*sin(x" + std::to_string(next) + ") = p + " + std::to_string(k) + "/100\r\n";
  }
  return text;
}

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

inline std::string ChainLoops(int n) {
  return "X[1] = 1\r\nDUPLICATE i=2," + std::to_string(n) + "\r\n  X[i] = X[i-1] + 0.5*i\r\nEND\r\n";
}

inline std::string BroydenLoops(int n) {
  const std::string last = std::to_string(n), before = std::to_string(n - 1);
  if (n < 3) return Broyden(n);
  return "(3 + 2*Y[1])*Y[1] - 2*Y[2] - 1 = 0\r\n"
         "DUPLICATE i=2," + before + "\r\n"
         "  (3 + 2*Y[i])*Y[i] - Y[i-1] - 2*Y[i+1] - 1 = 0\r\n"
         "END\r\n"
         "(3 + 2*Y[" + last + "])*Y[" + last + "] - Y[" + before + "] - 1 = 0\r\n";
}

inline std::string GridLoops(int m) {
  const std::string size = std::to_string(m), beyond = std::to_string(m + 1);
  std::string text = "lambda = 1\r\nh = 1/" + beyond + "\r\n"
                     "DUPLICATE k=1," + size + "\r\n"
                     "  U[0,k] = 0\r\n  U[" + beyond + ",k] = 0\r\n  U[k,0] = 0\r\n  U[k," + beyond + "] = 0\r\n"
                     "END\r\n";
  for (int i = 1; i <= m; ++i) {
    const std::string row = std::to_string(i), up = std::to_string(i - 1), down = std::to_string(i + 1);
    text += "DUPLICATE j=1," + size + "\r\n"
            "  4*U[" + row + ",j] - U[" + up + ",j] - U[" + down + ",j] - U[" + row + ",j-1] - U[" + row +
            ",j+1] = h^2*lambda*exp(U[" + row + ",j])\r\n"
            "END\r\n";
  }
  return text;
}

// The dense model is ill-conditioned: errors e[i] = 0.5 e[i+1] leave every row
// but the SUM nearly satisfied, and the SUM row's residual is measured against
// its scale 2 n, so at n = 11,990 a relative residual of 2e-12 still leaves
// 2e-8 in x[n]. Its loop form reads tighter stop criteria (residual and change
// 1e-14) from a preferences file beside it, which bench_models writes.
inline constexpr const char* kDenseStopFile = "DenseStop.PRF";
inline constexpr long double kDenseResidualTolerance = 1e-14L;

inline std::string DenseRowColumnLoops(int n) {
  const std::string size = std::to_string(n);
  return "$INCLUDE " + std::string(kDenseStopFile) + "\r\n"
         "DUPLICATE i=1," + std::to_string(n - 1) + "\r\n"
         "  x[i] - 0.5*x[i+1] + 0.01*x[1]^2 = 1.04\r\n"
         "END\r\n"
         "SUM(x[i], i=1, " + size + ") = 2*" + size + "\r\n";
}

}  // namespace ombrel::bench
