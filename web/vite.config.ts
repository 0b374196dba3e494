import preact from "@preact/preset-vite";
import { defineConfig } from "vitest/config";

export default defineConfig({
  base: "/",
  plugins: [preact()],
  build: {
    outDir: "dist",
    emptyOutDir: true,
  },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.{ts,tsx}", "shell-bridge/**/*.test.ts"],
    restoreMocks: true,
    setupFiles: ["src/test/lastFrame.ts"],
  },
});
