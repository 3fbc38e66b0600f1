/*
 * Spreads a flat run of constant values over float4 registers. The register count per element sets
 * the distance between array elements, and the matrix class decides whether a row or a column
 * fills a register.
 */
#include "platform/d3dx9/ConstantLayout.h"

#include <algorithm>

namespace d3dx9
{
// Treats an element count of 0 as 1 and returns at least 1. Twelve registers for 3 elements give
// 4.
UINT RegistersPerElement(const gpucodec::ShaderConstant& constant)
{
    return std::max(1u, constant.registerCount / std::max(1u, constant.elements));
}

std::vector<float> ConstantRegisters(const gpucodec::ShaderConstant& c, const float* values, std::size_t count,
                                     UINT elements)
{
    const UINT perElement = RegistersPerElement(c);
    std::vector<float> registers(static_cast<std::size_t>(elements) * perElement * 4, 0.0f);
    std::size_t source = 0;
    for (UINT e = 0; e < elements; ++e)
    {
        for (UINT r = 0; r < c.rows && source < count; ++r)
        {
            for (UINT col = 0; col < c.columns && source < count; ++col, ++source)
            {
                std::size_t reg = static_cast<std::size_t>(e) * perElement;
                std::size_t component = col;
                if (c.cls == D3DXPC_MATRIX_COLUMNS)
                {
                    // In a column-major matrix the value at row 1, column 2 lands in register 2,
                    // component 1.
                    reg += col;
                    component = r;
                }
                else if (c.cls == D3DXPC_MATRIX_ROWS)
                {
                    reg += r;
                }
                // A constant may have fewer registers than its shape needs; values past the end
                // are skipped, yet still consumed.
                if (reg < registers.size() / 4 && component < 4)
                {
                    registers[reg * 4 + component] = values[source];
                }
            }
        }
    }
    return registers;
}
} // namespace d3dx9
