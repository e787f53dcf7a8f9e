.pragma library
// The whole percent of a fraction from 0 to 1, as "42%". The product with 100
// is nudged by far less than a percent before it is cut, so that 0.29 reads
// "29%" and not the "28%" that binary floating point would give, while 0.999
// still reads "99%". Values outside 0..1 (or not numbers) are held to the range.
function percentText(fraction) {
    var value = Number(fraction)
    if (!isFinite(value))
        value = 0
    value = Math.min(1, Math.max(0, value))
    return Math.floor(value * 100 + 1e-7) + "%"
}
