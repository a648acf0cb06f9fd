// The module's files fetched as the page opens, their bytes counted as they
// come (for the progress bar); the script is run from the bytes fetched, the
// wasm and the data handed to the module, so nothing is fetched twice.

export const FILES = ['velkorin_page.js', 'velkorin_page.wasm', 'velkorin_page.data'];

// A file that did not come: its name and why.
export class LoadError extends Error {
  constructor(file, reason) {
    super(`${file}: ${reason}`);
    this.file = file;
  }
}

async function fetchCounted(file, onBytes) {
  let response;
  try {
    response = await fetch(file);
  } catch (error) {
    throw new LoadError(file, `the connection failed (${error.message})`);
  }
  if (!response.ok) throw new LoadError(file, `the server answered ${response.status} ${response.statusText}`.trim());
  const chunks = [];
  let size = 0;
  const reader = response.body.getReader();
  for (;;) {
    let part;
    try {
      part = await reader.read();
    } catch (error) {
      throw new LoadError(file, `the download broke off (${error.message})`);
    }
    if (part.done) break;
    chunks.push(part.value);
    size += part.value.length;
    onBytes(part.value.length);
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return bytes;
}

function runScript(bytes) {
  return new Promise((resolve, reject) => {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'text/javascript' }));
    const script = document.createElement('script');
    script.src = url;
    script.onload = () => {
      URL.revokeObjectURL(url);
      if (typeof window.VelkorinModule === 'function') resolve(window.VelkorinModule);
      else reject(new LoadError(FILES[0], 'it defines no VelkorinModule'));
    };
    script.onerror = () => reject(new LoadError(FILES[0], 'it does not run'));
    document.head.append(script);
  });
}

// Fetches the three files at once; onProgress(bytes so far). Resolves to
// { factory, wasm, data } (the factory VelkorinModule, the others ArrayBuffers).
export async function loadModule(onProgress) {
  let loaded = 0;
  const count = (n) => {
    loaded += n;
    onProgress(loaded);
  };
  const [script, wasm, data] = await Promise.all(FILES.map((file) => fetchCounted(file, count)));
  return { factory: await runScript(script), wasm: wasm.buffer, data: data.buffer };
}
