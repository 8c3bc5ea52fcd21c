// The peer the solve tool is timed against: the bench models of BenchModels.h
// solved by KINSOL (inexact Newton with a line search) with the KLU sparse
// direct solver and the exact Jacobian, from the same start point (every
// unknown 1, the program's default guess). Built only where libsundials-dev is
// installed; the program never depends on it.
// Usage: bench_kinsol_peer <broyden|grid|dense> <n> [--print] [--ordering K]
// (K is KLU's fill-reducing ordering: 0 AMD, taken unless told, the fastest of
// the three on every bench model; 1 COLAMD, the SUNDIALS default, which fills
// the dense row and column model up to 1 GB at n = 12,000; 2 none).
// Standard error gets the in-process solve time and the Newton iterations;
// --print lists NAME<TAB>VALUE as the solve tool does.
#include <kinsol/kinsol.h>
#include <nvector/nvector_serial.h>
#include <sundials/sundials_context.h>
#include <sunlinsol/sunlinsol_klu.h>
#include <sunmatrix/sunmatrix_sparse.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// One model: its residuals and its Jacobian by rows (column indices and values
// appended row after row).
struct TProblem {
  int n = 0;
  std::function<void(const double*, double*)> residual;
  std::function<void(const double*, int row, std::vector<sunindextype>& columns, std::vector<double>& values)>
      jacobianRow;
  std::function<std::string(int)> name;
  size_t nonZeros = 0;
};

TProblem Broyden(int n) {
  TProblem p;
  p.n = n;
  p.residual = [n](const double* y, double* r) {
    for (int i = 0; i < n; ++i) {
      const double left = i > 0 ? y[i - 1] : 0, right = i < n - 1 ? y[i + 1] : 0;
      r[i] = (3 + 2 * y[i]) * y[i] - left - 2 * right - 1;
    }
  };
  p.jacobianRow = [n](const double* y, int i, std::vector<sunindextype>& c, std::vector<double>& v) {
    if (i > 0) c.push_back(i - 1), v.push_back(-1);
    c.push_back(i), v.push_back(3 + 4 * y[i]);
    if (i < n - 1) c.push_back(i + 1), v.push_back(-2);
  };
  p.name = [](int i) { return "Y[" + std::to_string(i + 1) + "]"; };
  p.nonZeros = 3 * static_cast<size_t>(n);
  return p;
}

TProblem Grid(int m) {
  TProblem p;
  p.n = m * m;
  const double h2 = 1.0 / ((m + 1.0) * (m + 1.0));
  p.residual = [m, h2](const double* u, double* r) {
    for (int i = 0; i < m; ++i) {
      for (int j = 0; j < m; ++j) {
        const int k = i * m + j;
        double s = 4 * u[k];
        if (i > 0) s -= u[k - m];
        if (i < m - 1) s -= u[k + m];
        if (j > 0) s -= u[k - 1];
        if (j < m - 1) s -= u[k + 1];
        r[k] = s - h2 * std::exp(u[k]);
      }
    }
  };
  p.jacobianRow = [m, h2](const double* u, int k, std::vector<sunindextype>& c, std::vector<double>& v) {
    const int i = k / m, j = k % m;
    if (i > 0) c.push_back(k - m), v.push_back(-1);
    if (j > 0) c.push_back(k - 1), v.push_back(-1);
    c.push_back(k), v.push_back(4 - h2 * std::exp(u[k]));
    if (j < m - 1) c.push_back(k + 1), v.push_back(-1);
    if (i < m - 1) c.push_back(k + m), v.push_back(-1);
  };
  p.name = [m](int k) { return "U[" + std::to_string(k / m + 1) + "," + std::to_string(k % m + 1) + "]"; };
  p.nonZeros = 5 * static_cast<size_t>(p.n);
  return p;
}

TProblem DenseRowColumn(int n) {
  TProblem p;
  p.n = n;
  p.residual = [n](const double* x, double* r) {
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += x[i];
    for (int i = 0; i < n - 1; ++i) r[i] = x[i] - 0.5 * x[i + 1] + 0.01 * x[0] * x[0] - 1.04;
    r[n - 1] = sum - 2.0 * n;
  };
  p.jacobianRow = [n](const double* x, int i, std::vector<sunindextype>& c, std::vector<double>& v) {
    if (i == n - 1) {
      for (int j = 0; j < n; ++j) c.push_back(j), v.push_back(1);
      return;
    }
    if (i == 0) {
      c.push_back(0), v.push_back(1 + 0.02 * x[0]);
    } else {
      c.push_back(0), v.push_back(0.02 * x[0]);
      c.push_back(i), v.push_back(1);
    }
    c.push_back(i + 1), v.push_back(-0.5);
  };
  p.name = [](int i) { return "x[" + std::to_string(i + 1) + "]"; };
  p.nonZeros = 4 * static_cast<size_t>(n);
  return p;
}

int Residual(N_Vector u, N_Vector f, void* data) {
  static_cast<TProblem*>(data)->residual(N_VGetArrayPointer(u), N_VGetArrayPointer(f));
  return 0;
}

int Jacobian(N_Vector u, N_Vector, SUNMatrix J, void* data, N_Vector, N_Vector) {
  const TProblem& p = *static_cast<TProblem*>(data);
  static std::vector<sunindextype> columns;
  static std::vector<double> values;
  columns.clear();
  values.clear();
  sunindextype* rowStart = SUNSparseMatrix_IndexPointers(J);
  const double* x = N_VGetArrayPointer(u);
  for (int i = 0; i < p.n; ++i) {
    rowStart[i] = static_cast<sunindextype>(columns.size());
    p.jacobianRow(x, i, columns, values);
  }
  rowStart[p.n] = static_cast<sunindextype>(columns.size());
  if (columns.size() > static_cast<size_t>(SUNSparseMatrix_NNZ(J))) return -1;
  std::memcpy(SUNSparseMatrix_IndexValues(J), columns.data(), columns.size() * sizeof(sunindextype));
  std::memcpy(SUNSparseMatrix_Data(J), values.data(), values.size() * sizeof(double));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_kinsol_peer <broyden|grid|dense> <n> [--print]\n");
    return 2;
  }
  const std::string kind = argv[1];
  const int n = std::atoi(argv[2]);
  bool print = false;
  int ordering = 0;
  for (int a = 3; a < argc; ++a) {
    if (std::strcmp(argv[a], "--print") == 0) {
      print = true;
    } else if (std::strcmp(argv[a], "--ordering") == 0 && a + 1 < argc) {
      ordering = std::atoi(argv[++a]);
    }
  }
  TProblem problem;
  if (kind == "broyden") {
    problem = Broyden(n);
  } else if (kind == "grid") {
    problem = Grid(n);
  } else if (kind == "dense") {
    problem = DenseRowColumn(n);
  } else {
    std::fprintf(stderr, "bench_kinsol_peer: unknown model %s\n", kind.c_str());
    return 2;
  }

  const auto start = std::chrono::steady_clock::now();
  SUNContext context;
  SUNContext_Create(nullptr, &context);
  N_Vector u = N_VNew_Serial(problem.n, context);
  N_Vector scale = N_VNew_Serial(problem.n, context);
  N_VConst(1.0, u);
  N_VConst(1.0, scale);
  SUNMatrix J = SUNSparseMatrix(problem.n, problem.n, static_cast<sunindextype>(problem.nonZeros), CSR_MAT, context);
  SUNLinearSolver LS = SUNLinSol_KLU(u, J, context);
  SUNLinSol_KLUSetOrdering(LS, ordering);
  void* kin = KINCreate(context);
  KINInit(kin, Residual, u);
  KINSetUserData(kin, &problem);
  KINSetLinearSolver(kin, LS, J);
  KINSetJacFn(kin, Jacobian);
  // The residuals to 1e-11 bring the solutions to about 1e-9 of the reference
  // values, as close as the program's residual criterion brings its own.
  KINSetFuncNormTol(kin, 1e-11);
  KINSetNumMaxIters(kin, 250);
  const int flag = KINSol(kin, u, KIN_LINESEARCH, scale, scale);
  long iterations = 0;
  KINGetNumNonlinSolvIters(kin, &iterations);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "solve_ms\t%.3f\tnewton_iterations\t%ld\tflag\t%d\n", 1e3 * seconds, iterations, flag);
  if (print) {
    const double* x = N_VGetArrayPointer(u);
    for (int i = 0; i < problem.n; ++i) std::printf("%s\t%.15g\n", problem.name(i).c_str(), x[i]);
  }
  KINFree(&kin);
  SUNLinSolFree(LS);
  SUNMatDestroy(J);
  N_VDestroy(u);
  N_VDestroy(scale);
  SUNContext_Free(&context);
  return flag >= 0 ? 0 : 1;
}
