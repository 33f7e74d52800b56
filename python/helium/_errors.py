"""The exceptions of the helium module."""

import errno
import os


class StateError(ValueError):
    """A request that gives no state (or no table).

    Attributes:
        kind: the library's short name of the reason, e.g. "solid",
            "pressure out of range", "quality out of range" (see helium.ERROR_KINDS).
        message: the one-line reason, for people.
        limits: (lower, upper), the range the request left, in the library's own units
            (MPa, K, mol/L, J/mol, J/(mol K) or the quality by kind, as the C++
            ErrorKind documents); NaN where none.
    """

    def __init__(self, message, kind, lower_limit=float("nan"), upper_limit=float("nan")):
        super().__init__(message)
        self.message = message
        self.kind = kind
        self.limits = (lower_limit, upper_limit)

    @property
    def lower_limit(self):
        return self.limits[0]

    @property
    def upper_limit(self):
        return self.limits[1]

    def __reduce__(self):
        return (type(self), (self.message, self.kind, *self.limits))


class CoefficientFileError(Exception):
    """A coefficient file that cannot be loaded (kind "coefficient file"). Raised as one of its
    three subclasses: CoefficientFileNotFoundError (a FileNotFoundError: no such file, or none
    found by Model.standard()), CoefficientFileReadError (an OSError: the file exists but
    cannot be read, e.g. a directory or no permission) and CoefficientFileFormatError (a
    ValueError: the file was read and is not a coefficient file).

    Attributes:
        message: the one-line reason, naming the file (or every file tried).
        path: the file, or None where Model.standard() found none.
        error_class, error_code: the loader's (0 when no file was found).
    """

    kind = "coefficient file"

    def __init__(self, message, path=None, error_class=0, error_code=0):
        self._keep(message, path, error_class, error_code)
        super().__init__(message)

    def _keep(self, message, path, error_class, error_code):
        self.message = message
        self.path = path
        self.error_class = error_class
        self.error_code = error_code

    def __str__(self):
        return self.message

    def __reduce__(self):
        return (type(self), (self.message, self.path, self.error_class, self.error_code))


class CoefficientFileNotFoundError(CoefficientFileError, FileNotFoundError):
    """No coefficient file at the path (or none found by Model.standard())."""

    def __init__(self, message, path=None, error_class=0, error_code=0):
        self._keep(message, path, error_class, error_code)
        FileNotFoundError.__init__(self, errno.ENOENT, message, path)


class CoefficientFileReadError(CoefficientFileError, OSError):
    """A coefficient file that exists but cannot be read."""

    def __init__(self, message, path=None, error_class=0, error_code=0):
        self._keep(message, path, error_class, error_code)
        OSError.__init__(self, None, message, path)


class CoefficientFileFormatError(CoefficientFileError, ValueError):
    """A file that was read but holds no coefficient table the loader accepts."""


def coefficient_file_error(message, path=None, error_class=0, error_code=0):
    """The CoefficientFileError subclass for a file that did not load, by what is at the path:
    nothing (or no path: none found), something that is not a readable file, or a file."""
    if path is None or not os.path.exists(path):
        kind = CoefficientFileNotFoundError
    elif not os.path.isfile(path) or not os.access(path, os.R_OK):
        kind = CoefficientFileReadError
    else:
        kind = CoefficientFileFormatError
    return kind(message, path, error_class, error_code)
