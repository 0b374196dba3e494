// Builds the injected shell bridge into one classic script, web/dist-shell-bridge/shell-bridge.js, which the
// shell's context generator embeds in the program. Paths are relative to web/, where npm runs it.
import { defineConfig } from "vite";

export default defineConfig({
  publicDir: false,
  build: {
    outDir: "dist-shell-bridge",
    emptyOutDir: true,
    minify: false,
    target: "es2022",
    lib: {
      entry: "shell-bridge/main.ts",
      formats: ["iife"],
      name: "QuorvaneShellBridge",
      fileName: () => "shell-bridge.js",
    },
  },
});
