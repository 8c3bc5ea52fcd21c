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
    {"DenseRowColumn", 11990, "x[1]", 2.0},
    {"DenseRowColumn", 11990, "x[2]", 2.0},
    {"DenseRowColumn", 11990, "x[5995]", 2.0},
    {"DenseRowColumn", 11990, "x[11989]", 1.9999999999997438},
    {"DenseRowColumn", 11990, "x[11990]", 1.999999999999487},
    {"Broyden", 1000, "Y[1]", 0.5707611929747511},
    {"Broyden", 1000, "Y[2]", 0.681910128868088},
    {"Broyden", 1000, "Y[500]", 0.7071067811865475},
    {"Broyden", 1000, "Y[999]", 0.5960353126266534},
    {"Broyden", 1000, "Y[1000]", 0.41641230116684164},
    {"Broyden", 11990, "Y[1]", 0.5707611929747511},
    {"Broyden", 11990, "Y[2]", 0.681910128868088},
    {"Broyden", 11990, "Y[5995]", 0.7071067811865475},
    {"Broyden", 11990, "Y[11989]", 0.5960353126266534},
    {"Broyden", 11990, "Y[11990]", 0.41641230116684164},
    {"Chain", 11990, "X[1]", 1.0},
    {"Chain", 11990, "X[2]", 2.0},
    {"Chain", 11990, "X[5995]", 8986505.5},
    {"Chain", 11990, "X[11990]", 35943023.0},
};

}  // namespace ombrel::bench
