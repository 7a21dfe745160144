//! The one call into the core, and the buffer it answers with.

/// A buffer the core allocated; only the core frees it.
#[repr(C)]
pub struct VarnBuffer {
    data: *mut u8,
    len: usize,
}

/// The core's `VARN_EXPAND_NO_TEXT`.
const EXPAND_NO_TEXT: u32 = 1;

extern "C" {
    fn varn_derive_expand(input: *const u8, len: usize, flags: u32) -> VarnBuffer;
    fn varn_buffer_free(buffer: VarnBuffer);
}

/// The core's answer, freed by the core's allocator when dropped (also
/// when decoding it panics).
pub struct Output(VarnBuffer);

impl Output {
    /// Takes over a buffer that an entry point of the core returned.
    pub fn new(buffer: VarnBuffer) -> Output {
        Output(buffer)
    }

    /// The answer's bytes; none for the null buffer, which the core gives
    /// when it ran out of memory.
    pub fn as_slice(&self) -> &[u8] {
        if self.0.data.is_null() {
            return &[];
        }
        // SAFETY: the core hands out `len` initialised bytes at `data`,
        // which stay valid until `varn_buffer_free`.
        unsafe { std::slice::from_raw_parts(self.0.data, self.0.len) }
    }
}

impl Drop for Output {
    fn drop(&mut self) {
        let buffer = VarnBuffer { data: self.0.data, len: self.0.len };
        // SAFETY: the buffer came from the core and is freed once, here.
        unsafe { varn_buffer_free(buffer) }
    }
}

/// The core's expansion of `input`; with `text_runs`, runs of call-site
/// tokens come as text to parse, else every token as its own record.
pub fn expand(input: &[u8], text_runs: bool) -> Output {
    let flags = if text_runs { 0 } else { EXPAND_NO_TEXT };
    // SAFETY: the core reads exactly `len` bytes from `input`, and its entry
    // catches everything the core throws (it is `noexcept`), so no
    // unwinding crosses the call.
    Output::new(unsafe { varn_derive_expand(input.as_ptr(), input.len(), flags) })
}
