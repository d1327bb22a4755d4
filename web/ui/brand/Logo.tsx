const LOGO_URL = `${import.meta.env.BASE_URL}corralix.svg`;

/** The product mark; it carries its own dark tile, so it reads on every theme. */
export function Logo({ size = 40 }: { size?: number }) {
  return <img src={LOGO_URL} width={size} height={size} alt="Corralix" />;
}

export function Wordmark({
  className = '',
  cloudClassName = 'text-content-muted',
}: {
  className?: string;
  cloudClassName?: string;
}) {
  return (
    <span className={`font-bold tracking-tight ${className}`}>
      Corralix<span className={cloudClassName}>Cloud</span>
    </span>
  );
}
