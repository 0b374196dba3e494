import { defineConfig } from "vitest/config";

// Browser tests of the built page (web/dist) in chromium; `npm run test:e2e` after `npm run build`.
export default defineConfig({
  test: {
    root: new URL("..", import.meta.url).pathname,
    include: ["e2e/**/*.e2e.ts"],
    environment: "node",
    testTimeout: 30000,
    hookTimeout: 30000,
    fileParallelism: true,
    maxWorkers: 4,
  },
});
