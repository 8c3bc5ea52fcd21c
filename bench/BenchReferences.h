// Solutions of the bench models computed apart by a sparse Newton method in
// scipy (bench/reference/SparseNewton.py, which writes this file).
#pragma once

namespace ombrel::bench {

struct TReferenceValue {
  const char* Model;
  int Size;
  const char* Name;
  double Value;
};

inline constexpr TReferenceValue kReferenceValues[] = {
    {"Grid", 20, "U[1,1]", 0.004092251735498047},
    {"Grid", 20, "U[1,10]", 0.015618644271635364},
    {"Grid", 20, "U[10,10]", 0.07766326765564287},
    {"Grid", 20, "U[10,20]", 0.015618644271635363},
    {"Grid", 20, "U[20,20]", 0.004092251735498047},
    {"Grid", 50, "U[1,1]", 0.0009114464592746388},
    {"Grid", 50, "U[1,25]", 0.006713104741258569},
    {"Grid", 50, "U[25,25]", 0.07802664014199005},
    {"Grid", 50, "U[25,50]", 0.006713104741258568},
    {"Grid", 50, "U[50,50]", 0.0009114464592746386},
    {"Grid", 100, "U[1,1]", 0.00027505738922101934},
    {"Grid", 100, "U[1,50]", 0.0034384040297581768},
    {"Grid", 100, "U[50,50]", 0.07808205072597191},
    {"Grid", 100, "U[50,100]", 0.0034384040297581802},
    {"Grid", 100, "U[100,100]", 0.00027505738922101934},
    {"DenseRowColumn", 1000, "x[1]", 2.0},
    {"DenseRowColumn", 1000, "x[2]", 2.0},
    {"DenseRowColumn", 1000, "x[500]", 2.0},
    {"DenseRowColumn", 1000, "x[999]", 1.99999999999998},
    {"DenseRowColumn", 1000, "x[1000]", 1.99999999999996},
    {"DenseRowColumn", 12000, "x[1]", 2.0},
    {"DenseRowColumn", 12000, "x[2]", 2.0},
    {"DenseRowColumn", 12000, "x[6000]", 2.0},
    {"DenseRowColumn", 12000, "x[11999]", 1.999999999999769},
    {"DenseRowColumn", 12000, "x[12000]", 1.9999999999995381},
    {"Broyden", 12000, "Y[1]", 0.5707611929747511},
    {"Broyden", 12000, "Y[2]", 0.681910128868088},
    {"Broyden", 12000, "Y[6000]", 0.7071067811865475},
    {"Broyden", 12000, "Y[11999]", 0.5960353126266534},
    {"Broyden", 12000, "Y[12000]", 0.41641230116684164},
    {"Chain", 12000, "X[1]", 1.0},
    {"Chain", 12000, "X[2]", 2.0},
    {"Chain", 12000, "X[6000]", 9001500.5},
    {"Chain", 12000, "X[12000]", 36003000.5},
};

}  // namespace ombrel::bench
